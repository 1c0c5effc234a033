#pragma once
// Records the message boxes the program shows while it lives, and answers
// them at once, so that no test waits on a modal box.
#include "MessageBox.h"
#include "QtPrinters.h"

#include <vector>

class BoxRecorder
{
public:
    BoxRecorder()
    {
        MessageBox::setResponder([this](const ShownBox& box) { boxes.push_back(box); });
    }
    ~BoxRecorder() { MessageBox::setResponder({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ShownBox> boxes;
};
