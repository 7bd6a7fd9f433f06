// The identifiers of the query bridge: 1, 2, … INT_MAX, then 1 again, skipping those still in
// use. Never 0, never negative (-1 stands for all of a context's requests in a cancel), and
// never one that still names a live context or a pending query.
#pragma once

#include <climits>

namespace engine {
namespace renderer {

// The identifier that follows `last` (0 before the first) and for which `in_use(id)` is false.
// Each identifier in use stands for something alive, so a free one always exists.
template <class InUse>
int NextId(int last, InUse in_use) {
  int id = last;
  do {
    id = id < 1 || id == INT_MAX ? 1 : id + 1;
  } while (in_use(id));
  return id;
}

}  // namespace renderer
}  // namespace engine
