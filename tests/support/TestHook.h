// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Installs a test hook of the program (every one is set with a static
// SetTestHook: the box answerer, the font dialog's and the options dialog's
// runners, the port list's probe) for as long as the guard lives. The guard
// takes it out again however the test ends, so a failed assertion cannot
// leave a hook in place for the next test.
#include <functional>
#include <utility>

class TestHook
{
public:
    template <typename Hook, typename Hooked>
    TestHook(void (*set)(Hooked), Hook hook) : m_remove([set] { set(Hooked{}); })
    {
        set(Hooked(std::move(hook)));
    }
    ~TestHook() { m_remove(); }
    TestHook(const TestHook&) = delete;
    TestHook& operator=(const TestHook&) = delete;

private:
    std::function<void()> m_remove;
};
