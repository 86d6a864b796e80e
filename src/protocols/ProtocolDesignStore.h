#pragma once

#include "protocols/core/TProtocolDesign.h"

#include <QObject>

class MainWindowServices;

// The current protocol design: one object of the main window, shared by the
// design page and the protocol page. Only opening a design replaces it.
class ProtocolDesignStore : public QObject
{
    Q_OBJECT
public:
    // The frame's design (made empty on first use).
    static TProtocolDesign &of(MainWindowServices &frame);

private:
    explicit ProtocolDesignStore(QObject *parent) : QObject(parent) {}
    TProtocolDesign m_design;
};
