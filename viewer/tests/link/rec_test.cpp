// The session recorder in the program: what it keeps of the session's settings (the text of
// Karvel.ini, later changes of the Setup dialog), of the frames handed to its hook, and of a
// commit; read back with SQLite.
#include "LINK.h"
#include "INI.h"
#include "PROT.h"
#include "REC.h"
#include "SETTINGS.h"
#include "SIO.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One test records a short session and then compares the stored tables with what was put in. The
// inputs come in a fixed order: ini file and settings first, since the recorder takes its opening
// state from them, then REC_Start, frames, a changed setting and a commit, then REC_Stop before
// the database is opened read-only. This helper returns a query's first column as text, so fields
// are joined in SQL and each check compares string lists.
std::vector<std::string> _Column(sqlite3* pDb, const char* sSql) {
  std::vector<std::string> Rows;
  sqlite3_stmt* pStmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(pDb, sSql, -1, &pStmt, nullptr), SQLITE_OK) << sSql;
  // A failed prepare leaves pStmt null and EXPECT does not end the function, so the loop needs the
  // null test; finalizing null does nothing.
  while (pStmt && sqlite3_step(pStmt) == SQLITE_ROW) {
    const unsigned char* s = sqlite3_column_text(pStmt, 0);
    Rows.push_back(s ? (const char*)s : "NULL");
  }
  sqlite3_finalize(pStmt);
  return Rows;
}

} // namespace

TEST(RecTest, KeepsKarvelIniSettingChangesFramesAndCommits) {
  char acDir[] = "/tmp/karvel-rec-test-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  char acOld[512];
  ASSERT_NE(getcwd(acOld, sizeof(acOld)), nullptr);
  // INI_FILE_NAME is written relative to the working directory, so the test moves into its own
  // directory and goes back after REC_Stop.
  ASSERT_EQ(chdir(acDir), 0);
  const std::string Ini = "[TraceEvents]\n1 = \"Task switch\"\n";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // recording starts.
  std::ofstream(INI_FILE_NAME) << Ini;
  SIO_SetConfig(1, 57600);
  SETTINGS_SetUpdateDelayMs(200);
  PROT_SetReplyTimeout(300);
  std::string Path = std::string(acDir) + "/rec.db";
  ASSERT_EQ(REC_Start(Path.c_str()), nullptr);
  EXPECT_TRUE(REC_IsRecording());
  EXPECT_NE(REC_Start(Path.c_str()), nullptr) << "one recording at a time";
  const uint8_t aRequest[] = {0xED, 0x8C, 0x01, 0x73, 0x8C, 0x8D};
  const uint8_t aBare[] = {0x6C};
  const uint8_t aReply[] = {0x8C, 0xED, 0x01, 0x73, 0x74, 0x00};
  const uint8_t aNoise[] = {0x11, 0x22, 0x33};
  REC_NoteFrame(REC_DIR_TX, aRequest, sizeof(aRequest));
  REC_NoteFrame(REC_DIR_RX, aReply, sizeof(aReply));
  REC_NoteFrame(REC_DIR_DROP, aNoise, sizeof(aNoise));
  REC_NoteFrame(REC_DIR_TX, aBare, sizeof(aBare));
  REC_NoteFrame(REC_DIR_DROP, aNoise, 0); // nothing dropped: no row
  SETTINGS_SetUpdateDelayMs(400);
  LINK_OnCycleCommitted();
  REC_Stop();
  EXPECT_FALSE(REC_IsRecording());
  ASSERT_EQ(chdir(acOld), 0);

  sqlite3* pDb = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Path.c_str(), &pDb, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(_Column(pDb, "SELECT value FROM settings WHERE name = 'karvel_ini'"),
            std::vector<std::string>{Ini});
  EXPECT_EQ(_Column(pDb, "SELECT value FROM settings WHERE name = 'baud_rate'"),
            std::vector<std::string>{"57600"});
  EXPECT_EQ(_Column(pDb, "SELECT value FROM settings WHERE name = 'reply_timeout_ms'"),
            std::vector<std::string>{"300"});
  // The delay of 200 set before the start is stamped 0; the 400 set while recording gets a later
  // time.
  EXPECT_EQ(_Column(pDb, "SELECT value || ' ' || (t_us > 0) FROM settings WHERE name = "
                         "'update_delay_ms' ORDER BY rowid"),
            (std::vector<std::string>{"200 0", "400 1"}));
  // The type is the first payload byte in decimal: 0x73 gives 115 and the bare 0x6C gives 108,
  // while dropped bytes have none.
  EXPECT_EQ(_Column(pDb, "SELECT dir || ' ' || ifnull(type, 'NULL') || ' ' || hex(data) FROM "
                         "frames ORDER BY id"),
            (std::vector<std::string>{"tx 115 ED8C01738C8D", "rx 115 8CED01737400",
                                      "drop NULL 112233", "tx 108 6C"}));
  EXPECT_EQ(_Column(pDb, "SELECT count(*) FROM cycles"), std::vector<std::string>{"1"});
  EXPECT_EQ(_Column(pDb, "SELECT count(*) FROM frames f, cycles c WHERE f.t_us > c.t_us"),
            std::vector<std::string>{"0"})
      << "the frames before the commit are written with it";
  sqlite3_close(pDb);
  PROT_SetReplyTimeout(PROT_REPLY_TIMEOUT_MS);
  // SQLite may leave -wal and -shm files beside the database, and rmdir succeeds only on an empty
  // directory.
  for (const std::string& File :
       {Path, Path + "-wal", Path + "-shm", std::string(acDir) + "/" + INI_FILE_NAME}) {
    remove(File.c_str());
  }
  rmdir(acDir);
}
