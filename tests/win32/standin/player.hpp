#pragma once
// Plays the plan's steps against the program, one after the other, each from the message loop.

#include "fake_web_view.hpp"
#include "platform/win32/com_ptr.hpp"

namespace corvane::standin {

void playPlan(ComPtr<FakeWebView> view);

}  // namespace corvane::standin
