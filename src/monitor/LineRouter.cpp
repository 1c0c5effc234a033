#include "LineRouter.h"

#include <array>

namespace LineRouter {

namespace {

struct Row
{
    QByteArrayView marker;
    qsizetype lookBehind; // characters before the marker that belong to the cut
    Window window;
};

// The fixed rows, tried from the top; the user trigger comes after them.
constexpr std::array<Row, 6> fixedRows{{
    {"DX de", 0, Window::DX},
    {"ALL de", 0, Window::Announcements},
    {"LOCAL de", 0, Window::Announcements},
    {"says:", 8, Window::Announcements},
    {"shouts:", 8, Window::Announcements},
    {"WWV de", 0, Window::Announcements},
}};

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

Route route(QByteArrayView line, QByteArrayView userTrigger)
{
    auto cutAt = [&](qsizetype found, qsizetype lookBehind, Window window) {
        const qsizetype start = found > lookBehind ? found - lookBehind : 0;
        return Route{window, line.sliced(start).toByteArray()};
    };
    for (const Row& row : fixedRows) {
        const qsizetype found = line.indexOf(row.marker);
        if (found >= 0)
            return cutAt(found, row.lookBehind, row.window);
    }
    if (!userTrigger.isEmpty()) {
        const qsizetype found = line.indexOf(userTrigger);
        if (found >= 0)
            return cutAt(found, 0, Window::Announcements);
    }
    return {};
}

QByteArray TrimLine(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isBlankOrControl(text[first]))
        ++first;
    while (end > first && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(first, end - first).toByteArray();
}

} // namespace LineRouter
