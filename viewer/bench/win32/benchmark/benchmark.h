// Google Benchmark's interface as far as the link's benchmarks use it, for the Windows
// build: Debian packages the library for the host only. Each benchmark runs once with its
// fixed number of iterations and manual time; the report has Google Benchmark's console
// columns and counters, so the Windows figure reads like the Linux one.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kMillisecond };

class State {
public:
  struct [[maybe_unused]] Value {};
  class iterator {
  public:
    explicit iterator(State* pState) : _pState(pState) {}
    Value operator*() const { return {}; }
    iterator& operator++() {
      _pState->_Done++;
      return *this;
    }
    bool operator!=(const iterator&) const {
      return _pState->_Error.empty() && _pState->_Done < _pState->_Iterations;
    }

  private:
    State* _pState;
  };

  explicit State(int Iterations) : _Iterations(Iterations) {}
  iterator begin() { return iterator(this); }
  iterator end() { return iterator(this); }
  void SkipWithError(const char* sMessage) { _Error = sMessage; }
  void SetIterationTime(double Seconds) { _Seconds += Seconds; }

  std::map<std::string, double> counters;

private:
  friend int RunAll();
  int _Iterations;
  int _Done = 0;
  double _Seconds = 0;
  std::string _Error;
};

struct Benchmark {
  const char* sName;
  void (*pfRun)(State&);
  int NumIterations = 1;
  Benchmark* UseManualTime() { return this; }
  Benchmark* Iterations(int n) {
    NumIterations = n;
    return this;
  }
  Benchmark* Unit(TimeUnit) { return this; }
};

inline std::vector<Benchmark*>& Registry() {
  static std::vector<Benchmark*> s_aBenchmark;
  return s_aBenchmark;
}

inline Benchmark* Register(const char* sName, void (*pfRun)(State&)) {
  Registry().push_back(new Benchmark{sName, pfRun});
  return Registry().back();
}

inline int RunAll() {
  int Failed = 0;
  for (Benchmark* p : Registry()) {
    State s(p->NumIterations);
    p->pfRun(s);
    if (!s._Error.empty() || s._Done == 0) {
      printf("%s/iterations:%d/manual_time ERROR OCCURRED: '%s'\n", p->sName, p->NumIterations,
             s._Error.c_str());
      Failed++;
      continue;
    }
    printf("%s/iterations:%d/manual_time %10.1f ms %10d", p->sName, p->NumIterations,
           s._Seconds * 1e3 / s._Done, s._Done);
    for (const auto& Counter : s.counters) {
      printf(" %s=%g", Counter.first.c_str(), Counter.second);
    }
    printf("\n");
  }
  return Failed ? 1 : 0;
}

} // namespace benchmark

#define _KARVEL_BENCHMARK_NAME2(a, b) a##b
#define _KARVEL_BENCHMARK_NAME(a, b) _KARVEL_BENCHMARK_NAME2(a, b)
#define BENCHMARK(fn)                                                                              \
  static benchmark::Benchmark* _KARVEL_BENCHMARK_NAME(_pBenchmark, __LINE__) =                     \
      benchmark::Register(#fn, fn)

// The program's entry, as benchmark_main gives it on the host; one benchmark file a program.
int main() {
  return benchmark::RunAll();
}
