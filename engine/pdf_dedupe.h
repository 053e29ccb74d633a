// Internal to engine/: merges duplicate objects before a save, in time that grows with the
// size of the document rather than its square (MuPDF's own garbage levels 3 and 4 compare
// every object with every other).
#pragma once

#include "engine/mupdf_support.h"

namespace engine {

struct DedupeResult {
    int objects = 0; // objects reachable from the trailer that were examined
    int merged = 0;  // objects replaced by an identical survivor
    int rounds = 0;  // passes until no merge happened
};

// Finds objects reachable from the trailer with the same content (streams: the same
// dictionary and the same raw bytes) and points every reference at one survivor, so
// that a save with garbage collection drops the others. Repeats until nothing merges,
// since merging children can make their parents identical. Page objects, page tree nodes,
// the catalog and the trailer's own objects are never merged. Objects that cannot be read
// are left alone. Throws EngineError when a reference cannot be rewritten.
DedupeResult merge_duplicate_objects(fz_context* ctx, pdf_document* doc);

} // namespace engine
