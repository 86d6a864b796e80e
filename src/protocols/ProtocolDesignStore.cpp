#include "protocols/ProtocolDesignStore.h"

#include "ui/Frame.h"

TProtocolDesign &ProtocolDesignStore::of(Frame &frame)
{
    auto *store = frame.findChild<ProtocolDesignStore *>(QString(), Qt::FindDirectChildrenOnly);
    if (!store) {
        store = new ProtocolDesignStore(&frame);
    }
    return store->m_design;
}
