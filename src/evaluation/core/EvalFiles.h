#pragma once

#include "common/Outcome.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitProfile.h"

#include <functional>
#include <optional>

class FileDialog;
class IniSettings;

// How the evaluation sessions get their files: a session is given these two
// functions and never reads a file or asks anybody itself. The standard ones
// read with the reader of measurement files and look up the channel plan;
// where a file cannot be used, they have told the user why.
struct EvalFiles
{
    using Loader = std::function<std::optional<TEvalState>(const QString &path)>;
    using Reader = std::function<std::optional<TMeasFile>(const QString &path)>;
    using Limits = std::function<Outcome<LimitProfile>()>;

    // Graph and table window: read, check and prepare a file for the
    // selection page (nothing when the load stops).
    Loader load;
    // Comparison window: read one file into a slot (nothing when it cannot
    // be read).
    Reader read;
    // Graph window: the limit profile the checks use (the active one).
    Limits limits;

    // The program's own: a file that names a plan missing from the standard
    // folder lets the user choose one in `planDialog`.
    static EvalFiles standard(FileDialog &planDialog, IniSettings &settings);
    // The program's reader of measurement files alone.
    static Reader standardReader();
};
