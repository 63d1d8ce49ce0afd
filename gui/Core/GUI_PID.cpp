/*
 * GUI_PID.cpp: the state of the pointer input device. A touch driver (an interrupt
 * handler, a driver task, a simulation's mouse) stores what the device reports; the window
 * manager's dispatch reads it back and turns changes into messages.
 *
 * The state passes from its one producer to the readers without a lock, so that an
 * interrupt handler can store it: the producer never waits, and a reader that catches a
 * store half done reads again. A sequence number is odd while a store is under way and
 * moves on by two with each store; a reader keeps what it read only if the number was even
 * and unchanged across its reads. Every field is an atomic of its own, so a half-done store
 * is never a data race, only a copy to throw away. The fields are stored with release and
 * read with acquire: a reader that sees any field of a newer store also sees the number
 * that store made odd, and reads again.
 */

#include "GUI_Private.h"

#include <atomic>

/*********************************************************************
 *
 *       Static data
 */
static std::atomic<U32> _Seq{0};
static std::atomic<int> _x{0}, _y{0};
static std::atomic<U8> _Pressed{0};

static_assert(std::atomic<U32>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<U8>::is_always_lock_free,
              "an interrupt handler stores the state: no field may hide a lock");

/*********************************************************************
 *
 *       Public functions
 */
int GUI_PID_GetState(GUI_PID_STATE* pState) {
  GUI_PID_STATE State;
  U32 Seq;
  do {
    Seq = _Seq.load(std::memory_order_acquire);
    State.x = _x.load(std::memory_order_acquire);
    State.y = _y.load(std::memory_order_acquire);
    State.Pressed = _Pressed.load(std::memory_order_acquire);
  } while ((Seq & 1u) || Seq != _Seq.load(std::memory_order_relaxed));
  if (pState) {
    *pState = State;
  }
  return State.Pressed;
}

/* Pressed is kept as 0 or 1: the dispatch compares pressed states by value, and a driver
 * that reports its pressure level must not look like a new press with every change. */
void GUI_PID_StoreState(const GUI_PID_STATE* pState) {
  if (pState == nullptr) {
    return;
  }
  U32 Seq = _Seq.load(std::memory_order_relaxed);
  GUI_DEBUG_ASSERT(!(Seq & 1u) && "a second producer stores the pointer state");
  _Seq.store(Seq + 1, std::memory_order_relaxed);
  _x.store(pState->x, std::memory_order_release);
  _y.store(pState->y, std::memory_order_release);
  _Pressed.store(static_cast<U8>(pState->Pressed != 0), std::memory_order_release);
  _Seq.store(Seq + 2, std::memory_order_release);
}
