#pragma once

#include "evaluation/core/Unit_GrapAuswertung.h"

#include <functional>

// How the evaluation sessions get their files: a session is given these two
// functions and never reads a file or asks anybody itself. A file that
// cannot be used comes back as its failure, whose message the session hands
// to its window.
struct EvalFiles
{
    using Loader = std::function<Outcome<TEvalState>(const QString &path)>;
    using Reader = std::function<Outcome<TMeasFile>(const QString &path)>;

    // Graph and table window: read, check and prepare a file for the
    // selection page.
    Loader load;
    // Comparison window: read one file into a slot.
    Reader read;

    // The program's reader and loader; the plan a file names comes from
    // `findPlan` (the window passes one that lets the user choose a plan
    // missing from the standard folder).
    static EvalFiles standard(TGA::PlanLookup findPlan = TGA::standardPlanLookup());
    // The program's reader of measurement files alone.
    static Reader standardReader();
};
