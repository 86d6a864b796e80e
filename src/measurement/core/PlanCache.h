#pragma once

#include "measurement/core/MeasPlan.h"

#include <QString>

#include <memory>

// The channel plans measurement files name, each read and prepared once per
// run: looked up by the plan's path, and read again only when the file's
// modification time or size changed. Shared by every consumer and thread;
// asks nobody.
namespace PlanCache {

// The plan `planName` (a plain file name) in `folder` (with a trailing
// slash); nullptr when it is not there or cannot be read.
std::shared_ptr<const MeasPlan> find(const QString &planName, const QString &folder);

// How often a plan file was read and prepared since the start (tests).
long long preparedCount();

} // namespace PlanCache
