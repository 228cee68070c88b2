#include "journal.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "os/wide_text.hpp"

namespace corvane::standin {
namespace {

struct Journal {
  std::mutex lock;
  std::FILE* file = nullptr;
  bool opened = false;
  long long seq = 0;
  DWORD uiThread = 0;
};

Journal& journal() {
  static Journal instance;
  return instance;
}

std::FILE* openJournal() {
  const wchar_t* path = _wgetenv(L"CORVANE_STANDIN_LOG");
  if (path == nullptr || *path == L'\0') return nullptr;
  return _wfopen(path, L"ab");
}

}  // namespace

void adoptUiThread() {
  std::lock_guard guard(journal().lock);
  journal().uiThread = GetCurrentThreadId();
}

void record(std::string_view name, Event fields) {
  Journal& state = journal();
  std::lock_guard guard(state.lock);
  if (!state.opened) {
    state.file = openJournal();
    state.opened = true;
  }
  Event line = {{"seq", state.seq++}, {"event", name}};
  line.update(fields);
  if (state.uiThread != 0 && GetCurrentThreadId() != state.uiThread) line["offThread"] = true;
  if (state.file == nullptr) return;
  // Written and flushed line by line: the test reads the journal while the program runs, and a
  // program that dies must leave everything up to its last call behind.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fputs(text.c_str(), state.file);
  std::fputc('\n', state.file);
  std::fflush(state.file);
}

Event textOf(LPCWSTR value) {
  if (value == nullptr) return nullptr;
  return narrow(value);
}

}  // namespace corvane::standin
