#pragma once

#include <cstdint>

#include "dialogs/color_view_values.h"

namespace velmora {

class CVELMORADoc;

// The document holds Left x 8 in 32 bits, so only these shown values come back unchanged;
// the dialog refuses anything outside them.
inline constexpr int32_t kMinRegionLeft = -268435456;
inline constexpr int32_t kMaxRegionLeft = 268435455;

// Fills every member of `values` from the document: visibility of slots 0 to 7, Left (the
// document's value / 8, truncated) and Top of slots 0 to 5, the region size, all twelve
// offsets of each kind and both scroll steps.
void CopyDocumentToColorView(const CVELMORADoc& doc, ColorViewValues& values);
// What OK stores: visibility of slots 0 to 7, Left x 8 (wrapping in 32 bits for a value
// outside kMinRegionLeft..kMaxRegionLeft) and Top of slots 0 to 5, all twelve offsets of each
// kind and both scroll steps. The region size is shown only and not stored, since the loader
// resets it at the next draw of an open file; visibility of slots 8 to 11 and Left and Top of
// slots 6 to 11 have no control and are never touched.
void CopyColorViewToDocument(const ColorViewValues& values, CVELMORADoc& doc);

}  // namespace velmora
