#pragma once

#include <QColor>
#include <QPalette>

namespace lumbrix::test {

// A dark palette as a desktop's dark theme gives one: light text on dark backgrounds in every
// role, greyed text where disabled. Tests and pictures set it for the whole application before
// making windows, as the platform theme would.
inline QPalette darkPalette() {
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, QColor colour) {
        palette.setColor(role, colour);
    };
    set(QPalette::Window, QColor(0x2d, 0x2d, 0x30));
    set(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    set(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    set(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2d));
    set(QPalette::ToolTipBase, QColor(0x3c, 0x3c, 0x3f));
    set(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    set(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    set(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    set(QPalette::Button, QColor(0x3a, 0x3a, 0x3d));
    set(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    set(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    set(QPalette::Light, QColor(0x55, 0x55, 0x59));
    set(QPalette::Midlight, QColor(0x46, 0x46, 0x4a));
    set(QPalette::Mid, QColor(0x30, 0x30, 0x33));
    set(QPalette::Dark, QColor(0x1a, 0x1a, 0x1c));
    set(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0a));
    set(QPalette::Highlight, QColor(0x2d, 0x5f, 0xae));
    set(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    set(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    set(QPalette::LinkVisited, QColor(0xb4, 0x8c, 0xff));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return palette;
}

}  // namespace lumbrix::test
