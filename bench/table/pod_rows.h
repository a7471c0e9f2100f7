#pragma once

// Pods for the table benchmark, made as a watch makes them: JSON objects converted to the pod
// list's records. Most run; some wait, crash or carry condition messages (warning cells).

#include <string>

#include "background/entity/entity.h"

namespace table_bench {

// The pod of a number; `version` changes what an update changes (restarts and an IP), never the name.
entity::Entity bench_pod(int number, int version = 0);

}  // namespace table_bench
