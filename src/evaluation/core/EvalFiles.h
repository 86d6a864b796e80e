#pragma once

#include "common/Outcome.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitProfile.h"

#include <functional>

class IniSettings;

// How the evaluation sessions get their files: a session is given these two
// functions and never reads a file or asks anybody itself. A file that
// cannot be used comes back as its failure, whose message the session hands
// to its window.
struct EvalFiles
{
    using Loader = std::function<Outcome<TEvalState>(const QString &path)>;
    using Reader = std::function<Outcome<TMeasFile>(const QString &path)>;
    using Limits = std::function<Outcome<LimitProfile>()>;

    // Graph and table window: read, check and prepare a file for the
    // selection page.
    Loader load;
    // Comparison window: read one file into a slot.
    Reader read;
    // Graph window: the limit profile the checks use (the active one).
    Limits limits;

    // The program's reader and loader; the plan a file names comes from
    // `findPlan` (the window passes one that lets the user choose a plan
    // missing from the standard folder).
    static EvalFiles standard(TGA::PlanLookup findPlan = TGA::standardPlanLookup());
    // The program's reader of measurement files alone.
    static Reader standardReader();
    // The active limit profile as the settings name it, read at each call.
    static Limits activeLimits(const IniSettings &settings);
};
