// A named object of the skin with the facets the system uses: text, redraw, slider and the
// state of a two-state button.
#pragma once

#include <QString>

class SkinObject {
public:
    virtual ~SkinObject() = default;
    virtual QString name() const = 0;
    virtual void setText(const QString& text) = 0;  // text facet
    virtual void redraw() = 0;                      // redraw facet
    virtual void setPosition(int position) = 0;     // slider facet, 0..10000
    virtual int position() const = 0;
    // A two-state button's state: its second pictures show while set ("Resume" for "Pause").
    virtual void setToggled(bool) {}
    // A slider's marked range, on the same 0..10000 scale: a mark at each end that is set (-1:
    // none) and the stretch between them shaded; both -1 shows the bare track.
    virtual void setRange(int /*from*/, int /*to*/) {}
};
