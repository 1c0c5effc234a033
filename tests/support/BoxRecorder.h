// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records the message boxes the program shows while it lives, and answers
// them at once, so that no test waits on a modal box.
#include "MessageBox.h"
#include "QtPrinters.h"
#include "TestHook.h"

#include <vector>

class BoxRecorder
{
public:
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    BoxRecorder() = default;

    std::vector<ShownBox> boxes;

private:
    TestHook m_hook{&MessageBox::SetTestHook,
                    [this](const ShownBox& box) { boxes.push_back(box); }};
};
