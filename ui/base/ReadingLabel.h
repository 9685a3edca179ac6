// A label for assistive technology alone: it reads its text (and labels its buddy) and draws
// nothing, where the skin draws the words itself.
#pragma once

#include <QLabel>

class ReadingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {}
};
