// Picker: the profile picker of the main window. It fills the category column pl_main and the
// 19 preset panels with picture buttons, forwards their hovers and clicks to PickerLogic and
// carries out what the logic asks of the widgets. It also opens on a click of im_mainico.
// The keyboard: opening moves the focus into the picker (onto the current profile, else the
// lit category); a piece that gets the focus acts as hovered; arrows, Page keys, Enter, Space
// and Escape move, choose and close; Tab cycles inside the open picker. Closing gives the
// focus back to where it was before the picker opened.
#pragma once

#include "profiles/PickerLogic.h"
#include "ui/base/MainContext.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class PictureButton;
class QKeyEvent;
class QFrame;

class Picker : public QObject, public PickerPort, private picker::PickerHost {
public:
    explicit Picker(MainContext& ctx);
    ~Picker() override;

    void OpenPicker(int appliedProfileId) override;
    void ClosePicker() override;
    void RestoreButton(int n) override;
    bool PickerOpen() const override;

    picker::PickerLogic& logic() { return *logic_; }
    PictureButton* button(int n) const;        // btim_n, 1..132
    PictureButton* categoryImage(int c) const; // 1..13
    PictureButton* link(picker::PageLink link) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* panel(int p) const;
    bool keyPress(PictureButton* from, const QKeyEvent* key);
    void focusIn(PictureButton* target);
    // The pieces the keyboard reaches, in reading order: the column, the page's buttons and
    // link, then an open group panel's buttons.
    QList<PictureButton*> reachable() const;
    QList<PictureButton*> columnOf(PictureButton* item) const;
    PictureButton* entryOf(int panel) const;  // the current profile's button there, else its first
    int visiblePanel(int firstPanel, int lastPanel) const;
    void focusPicker();
    void returnFocus();
    void aboutToHide(QWidget* container);
    int buttonNumber(const PictureButton* b) const;   // 0 when b is no profile button
    int categoryNumber(const PictureButton* b) const; // 0 when b is no category
    int linkOf(const PictureButton* b) const;         // -1 when b is no page link
    void showStatic(PictureButton* target, const QString& relativePath);
    static void show(PictureButton* target, const QVariant& picture, bool highlighted);

    QVariant loadPicture(const QString& path) override;
    void showButtonPicture(int n, const QVariant& picture, bool highlighted) override;
    void showCategoryPicture(int c, const QVariant& picture, bool highlighted) override;
    void setColumnVisible(bool visible) override;
    void setPanelVisible(int panel, bool visible) override;
    bool panelVisible(int panel) const override;
    QPoint panelPos(int panel) const override;
    void movePanel(int panel, QPoint pos) override;
    void raisePanel(int panel) override;
    void layOutStandAlone(int panel, int left, int firstButton, const QList<int>& tops) override;
    void setPreviewVisible(bool visible) override;
    void selectProfile(int n) override;

    MainContext& ctx_;
    std::unique_ptr<picker::PickerLogic> logic_;
    std::array<PictureButton*, 133> buttons_{};
    std::array<PictureButton*, 14> categories_{};
    std::array<PictureButton*, 4> links_{};
    bool iconPressed_ = false;
    QPointer<QWidget> returnTo_;  // had the focus when the picker opened
};
