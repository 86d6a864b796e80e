#pragma once

#include "common/Outcome.h"

#include <QStringList>

// What a user action changed in a window's session (the evaluation windows,
// the limit check, the acceptance report), so that the window redraws just
// those parts, and the messages to show, in order.
struct SessionUpdate
{
    enum Part : unsigned {
        Nothing = 0,
        Page = 1u << 0,     // start page or selection page, the file name label
        Choice = 1u << 1,   // the selection page's lists, boxes and spin edits
        Series = 1u << 2,   // the plot's series
        Axes = 1u << 3,     // axes and sliders
        Readout = 1u << 4,  // the cursor read-outs
        Switches = 1u << 5, // captions and colours of the on/off buttons, marks, labels
        Units = 1u << 6,    // the unit radio group and the unit labels
        Header = 1u << 7,   // the header texts below the plot
        Zoom = 1u << 8,     // the zoom buttons
        Files = 1u << 9,    // the comparison window's file list
        Table = 1u << 10,   // the table window's grid; the limit check's table and points
        Info = 1u << 11,    // the information dialog is to be shown
        Profiles = 1u << 12, // the limit profiles to choose from and the choice
        Everything = ~0u,
    };

    unsigned parts = Nothing;
    QStringList messages;

    SessionUpdate() = default;
    SessionUpdate(unsigned changed) : parts(changed) {}

    bool has(Part part) const { return (parts & part) != 0; }
    SessionUpdate &operator<<(const QString &message)
    {
        messages.append(message);
        return *this;
    }
    // A core failure: what caused it first, then its own text.
    SessionUpdate &operator<<(const Failure &failure)
    {
        if (failure.cause) {
            *this << *failure.cause;
        }
        return *this << failure.text;
    }
};
