// What the thread window tests share: a thread directory of the test's own, the panes' lines,
// the newsgroup list driven as a user drives it, and the marks a save left.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/SUMMVW.h"
#include "app/THRDDB.h"
#include "app/THRDDOC.h"
#include "app/THRDVW.h"
#include "platform/os/dirs.h"
#include "platform/os/settings.h"
#include "platform/ui/dpi.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/program_fixture.h"

namespace test {

// One pane's list: each line's text, thread and selection.
struct PaneItem {
  std::string text;
  QrThread* thread;
  bool selected;
};

inline std::vector<PaneItem> PaneItems(QrThreadDoc& thread_doc, int row) {
  std::vector<PaneItem> items;
  HWND listbox = ::GetDlgItem(thread_doc.views()[row]->AsWindow()->hwnd(), kIdThreadList);
  const LRESULT count = ::SendMessageA(listbox, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = {};
    ::SendMessageA(listbox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back({text,
                     reinterpret_cast<QrThread*>(
                         ::SendMessageA(listbox, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)),
                     ::SendMessageA(listbox, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0});
  }
  return items;
}

inline HWND FrameOf(QrThreadDoc& thread_doc) {
  return thread_doc.views()[0]->GetParentFrame()->hwnd();
}

inline std::string Today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* parts = std::localtime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts->tm_year + 1900, parts->tm_mon + 1,
                parts->tm_mday);
  return text;
}

class ThreadWindow : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    // A thread directory of the test's own, and a run that starts from it.
    threads_ = work_.File("threads");
    ASSERT_TRUE(os::CreateDir(threads_));
    os::WriteSettingString("Threads", "Thread Directory", threads_);
    QrThreadDatabaseIndex::Instance().Reset();
  }
  void TearDown() override {
    QrThreadDatabaseIndex::Instance().Reset();
    Program::TearDown();
  }

  // The summary document's own list, whichever window is active.
  static HWND GroupList(QrSummaryGroupDoc& document) {
    return ::GetDlgItem(document.views().front()->AsWindow()->hwnd(), kIdGroupList);
  }
  static std::string GroupLine(QrSummaryGroupDoc& document, int line) {
    char text[512] = {};
    ::SendMessageA(GroupList(document), LB_GETTEXT, static_cast<WPARAM>(line),
                   reinterpret_cast<LPARAM>(text));
    return text;
  }
  static int IndexOf(QrSummaryGroupDoc& document, const std::string& name) {
    for (std::size_t i = 0; i < document.groupSummaries->GetCount(); ++i)
      if (document.groupSummaries->GetAt(i)->name == name) return static_cast<int>(i);
    return -1;
  }
  // A first day on `packet`: every third thread of the newsgroup on `line` saved as read, the
  // rest as skipped, so that a second day has threads in all three panes.
  void SaveEveryThirdThread(const std::string& packet, int line) {
    {
      RunningProgram program(packet);
      QrSummaryGroupDoc* document = program.ActiveDocument();
      ASSERT_NE(document, nullptr);
      QrThreadDoc* thread_doc = OpenNewsgroup(*document, line);
      ASSERT_NE(thread_doc, nullptr);
      HWND top = PaneList(*thread_doc, 0);
      const LRESULT count = ::SendMessageA(top, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; i += 3) ::SendMessageA(top, LB_SETSEL, TRUE, i);
      Command(program.frame().hwnd(), win::kIdFileSave);
      program.Close();
    }
    QrThreadDatabaseIndex::Instance().Save();
  }
  // The packet of the real summary's second day after a first day that saved every third
  // thread of the newsgroup on `line`; "" when the second day's summary is missing.
  std::string SecondDayPacket(int line) {
    const std::string second_day = RealSecondDayPath();
    if (second_day.empty()) return "";
    const std::string packet = RealPacket();
    SaveEveryThirdThread(packet, line);
    RealPacket(second_day);
    return packet;
  }
  // The thread window of the newsgroup on `line`, placed in a main window sized for a
  // picture of the screen (at 96 dpi, or grown with the display's setting).
  static QrThreadDoc* OpenForThePicture(RunningProgram& program, int line) {
    QrSummaryGroupDoc* document = program.ActiveDocument();
    if (document == nullptr) return nullptr;
    using win::Scaled;
    ::MoveWindow(program.frame().hwnd(), Scaled(20), Scaled(20), Scaled(900), Scaled(700), TRUE);
    QrThreadDoc* thread_doc = OpenNewsgroup(*document, line);
    if (thread_doc == nullptr) return nullptr;
    ::MoveWindow(FrameOf(*thread_doc), Scaled(40), Scaled(30), Scaled(640), Scaled(520), TRUE);
    thread_doc->UpdateAllViews(nullptr);
    return thread_doc;
  }
  // The database files of the newsgroups named `group`.
  std::vector<std::string> DatabaseFiles(const std::string& group) const {
    std::vector<std::string> files;
    QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
    for (std::size_t i = 0; i < index.names.size(); ++i) {
      if (index.names[i] != group) continue;
      char name[16];
      std::snprintf(name, sizeof name, "%08u.TDB", static_cast<unsigned>(index.numbers[i]));
      files.push_back(os::JoinPath(threads_, name));
    }
    return files;
  }
  // The records of a newsgroup's database file: subject to date and mark.
  std::map<std::string, std::string> MarksOf(const std::string& group) {
    std::map<std::string, std::string> marks;
    for (const std::string& file : DatabaseFiles(group)) {
      for (const std::string& line : ReadLines(file)) {
        QrThreadRecord record;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || !QrParseThreadRecord(line, record)) continue;
        marks[record.subject] = line.substr(0, tab) + " " + record.mark;
      }
    }
    return marks;
  }

  std::string threads_;
};

}  // namespace test
