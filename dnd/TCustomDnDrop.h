#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ComInterfaces.h"

class QImage;

namespace lumbrix {

class TDataObject;
class TDropSource;
class TDropTarget;

// Ties one control (AssociateTo) to drag and drop both ways: it starts drags of its data out of
// the program, and it registers a drop target for the control that passes drags on to it. The first
// component made readies the drag machinery and the last one destroyed releases it.
//
// Choices where the component model leaves one: associating no control (or RegistDrop without one)
// only revokes the old registration; destroying the component revokes and frees its drop target;
// the data object of a drag is held for the drag and released when it ends.
class TCustomDnDrop : public QObject {
    Q_OBJECT

public:
    // The number of components alive; the drag machinery is ready while it is above 0.
    static int OleInitCount;

    explicit TCustomDnDrop(QObject* owner = nullptr);
    ~TCustomDnDrop() override;

    QWidget* AssociateTo() const { return FAssociateTo.data(); }
    bool AutoScroll() const { return FAutoScroll; }
    void setAutoScroll(bool on) { FAutoScroll = on; }
    unsigned ScrollWidth() const { return FScrollWidth; }

    // Stores the width of the auto-scroll zones, at most 60; drags see it once the drop target is
    // made anew (SetControl, RegistDrop).
    virtual void SetScrollWidth(unsigned value);
    // Associates the control: revokes the old drop target, makes one for `control` with the current
    // AutoScroll, ScrollWidth and DropFormat and registers it. The control then accepts drops.
    virtual void SetControl(QWidget* control);
    // Puts the component's data into a new data object for a drag; S_OK when there is one.
    virtual HRESULT AssocData() = 0;
    // The picture of the list row or tree node under the cursor, begun as the drag image with its
    // hot spot at (2, 2); none for another control, no row or node there, or several rows selected.
    virtual std::unique_ptr<QPixmap> CreateDragImage();
    // Runs a drag of the component's data, offering copy and move, until it is dropped or
    // cancelled. S_OK exactly when the data was dropped on a target; E_FAIL when there was nothing
    // to drag (effect untouched); otherwise what the drag loop answered (DRAGDROP_S_CANCEL for a
    // cancelled or refused drag). `effect` gets the drop's effect.
    virtual HRESULT StartDrag(DWORD& effect);
    // The paths of the drag under way over the control; see TFileDnDrop.
    virtual HRESULT GetData(std::vector<std::string>& list) = 0;
    // Makes and registers the drop target anew for the current control.
    virtual void RegistDrop();

    // The drop target registered for the control, or null.
    TDropTarget* dropTarget() const { return DropTarget; }

protected:
    // The format the drop target requires; the derived class's constructor sets it.
    FORMATETC DropFormat{};
    TDataObject* DataObject = nullptr;

private:
    // Revokes the control's registration and gives up the drop target.
    void revoke();
    // Makes the drop target for the current control and registers it.
    void registerTarget();

    // The fields behind the properties AssociateTo, AutoScroll and ScrollWidth.
    QPointer<QWidget> FAssociateTo;
    bool FAutoScroll = false;
    unsigned FScrollWidth = 24;
    std::unique_ptr<QPixmap> DragImage;
    TDropTarget* DropTarget = nullptr;
    TDropSource* DropSource = nullptr;
};

}  // namespace lumbrix
