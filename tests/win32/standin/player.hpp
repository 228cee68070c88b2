#pragma once
// Plays the plan's steps against the program, one after the other, each from the message loop.

#include "fake_web_view.hpp"
#include "os/com_ptr_win32.hpp"

namespace corvane::standin {

void playPlan(ComPtr<FakeWebView> view);

}  // namespace corvane::standin
