// CutController: the cut mode of a row. A dialog over the window plays the row in the preview
// panel; "Set Start" / "Set End" (keys I and O, also while playing) take the play position, the
// times can be typed and nudged by a frame or a second, the play bar shows both marks and the
// range between them, "Play Cut" plays from the start and pauses at the end, "Clear Cut" empties
// both times, and OK gives the row its cut (its Time and Output Size follow) while Cancel leaves
// the row as it was. A time that does not fit gets one message and changes nothing.
#pragma once

#include "core/Cut.h"
#include "ui/base/MainContext.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <optional>

class PreviewController;

class QLabel;
class QLineEdit;
class QPushButton;

class CutController : public QObject, public CutterPort {
    Q_OBJECT
public:
    CutController(MainContext& ctx, PreviewController& preview);
    ~CutController() override;

    void OpenCutter(int row) override;

    // The open dialog (tests, screenshots); null when the cut mode is not on.
    QDialog* dialog() const { return dialog_; }
    const cut::Cut& pendingCut() const { return cut_; }

    enum class End { Start, End };
    // The dialog's commands, as its buttons and keys run them.
    void SetFromPosition(End which);
    void Nudge(End which, qint64 deltaMs);
    void Typed(End which);
    void PlayPause();
    void PlayCut();
    void ClearCut();
    void Finish(bool accepted);

    // One frame of the row in milliseconds (the preview's frame rate; 40 when unknown).
    qint64 FrameMs() const;

private:
    void build();
    // Takes `candidate` when it fits the row; else one message and nothing changes.
    bool offer(const cut::Cut& candidate);
    void show();
    void startPlaying();
    std::optional<int64_t> positionMs() const;

    MainContext& ctx_;
    PreviewController& preview_;
    QPointer<QDialog> dialog_;
    QLabel* caption_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLabel* length_ = nullptr;
    QPushButton* playPause_ = nullptr;
    int row_ = -1;
    std::optional<int64_t> fullMs_;
    cut::Cut cut_;
};
