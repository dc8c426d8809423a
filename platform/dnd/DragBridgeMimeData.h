#pragma once

#include <QMimeData>
#include <utility>
#include <vector>

#include "ComInterfaces.h"

namespace lumbrix {

// The MIME data a drag carries for a data object: one MIME type per format the object offers, each
// rendered only when a receiver asks. The file-drop block is read as hostile and becomes a
// text/uri-list of its paths; text is cut at its terminator; other blocks go as they are. Holds a
// reference on the data object for its lifetime.
class DragBridgeMimeData : public QMimeData {
public:
    explicit DragBridgeMimeData(IDataObject* data);
    ~DragBridgeMimeData() override;

    IDataObject* dataObject() const { return mData; }
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    IDataObject* mData;
    std::vector<std::pair<QString, CLIPFORMAT>> mFormats;
};

}  // namespace lumbrix
