/*
 * Finds, or creates on first use, the frame's one direct-child store, so each page calling of()
 * shares one design.
 */
#include "protocols/ProtocolDesignStore.h"

#include "ui/MainWindowServices.h"

TProtocolDesign &ProtocolDesignStore::of(MainWindowServices &frame)
{
    auto *store = frame.findChild<ProtocolDesignStore *>(QString(), Qt::FindDirectChildrenOnly);
    if (!store) {
        store = new ProtocolDesignStore(&frame);
    }
    return store->m_design;
}
