#pragma once

#include <cstdint>

#include "view/compose.h"

namespace velmora {

// The seven toolbar commands that move the view over the image and change its zoom.
enum class NavigationCommand { Left, Right, Up, Down, ZoomIn, ZoomOut, ZoomReset };

// Applies `command` to `view` with the document's scroll steps (dots, lines), used as the
// document holds them. Returns whether the view redraws: every command does, even when the
// origin or zoom comes out the same (the redraw also shows a file changed on disk), except
// Left/Up at the start of the image and the zoom commands at their limits. The view holds
// what every move here gives on the image (KeepOnImage).
//
// - Left/Up: an origin of 0 or below stays as it is and nothing is redrawn. Otherwise the
//   step is subtracted and the result held within 0..INT32_MAX, so a negative step moves
//   forward and saturates instead of wrapping.
// - Right/Down: the step is added and the result held within 0..INT32_MAX: a large step
//   saturates instead of wrapping, and a zero or negative step never takes the origin
//   below 0.
// - ZoomIn doubles and ZoomOut halves the zoom, never past kMaxZoom or below kMinZoom: at a
//   limit they change nothing and do not redraw. ZoomReset sets 1.0. The zoom commands leave
//   the origin alone.
bool Navigate(ViewState& view, NavigationCommand command, int32_t scrollStepX, int32_t scrollStepY);

// The moves of the pointer and the keys. Each keeps the origin within 0..INT32_MAX, as the
// commands above do, and returns whether the origin or the zoom changed.

// Moves the origin by (dx, dy) screen pixels at the view's zoom: dx / zoom dots and dy / zoom
// lines, truncated toward zero; `remainder` (dots, lines) carries what the truncation left
// over, so that many small moves (a touchpad's) add up to the sum of their pixels. A move
// that stops at a limit drops the remainder of that axis.
bool ScrollByPixels(ViewState& view, double dx, double dy, double (&remainder)[2]);

// Doubles (steps > 0) or halves (steps < 0) the zoom |steps| times, never past kMaxZoom or
// below kMinZoom, keeping the dot and line under screen pixel (px, py) where they were: the
// line exactly, the dot to within the byte at which the region loader starts its lines.
bool ZoomAround(ViewState& view, int steps, int32_t px, int32_t py);

// Moves the origin so that dot x of line y stands at the centre of a client of
// clientWidth x clientHeight pixels (saturating at the limits).
bool CentreOn(ViewState& view, int64_t x, int64_t y, int32_t clientWidth, int32_t clientHeight);
// Going to a box of dots x..x+width-1, lines y..y+height-1 (a hot spot, a difference): the zoom
// is halved, down to kMinZoom at most, until the box fits the client (width x zoom <=
// clientWidth and height x zoom <= clientHeight), never raised, and the box's centre dot
// (x + width / 2, y + height / 2) is centred as CentreOn does. Returns whether the view changed.
bool ShowBox(ViewState& view, int64_t x, int64_t y, int64_t width, int64_t height,
             int32_t clientWidth, int32_t clientHeight);

// The end stop of every move over an image of `dots` x `lines` in a client of clientWidth x
// clientHeight pixels. On each axis the window shows the dots (lines) from the origin to origin
// + client / zoom; a state that would show none of the image is held where its edge is still
// in view: an origin past the image's last dot (line) stops at that dot, which then stands at
// the window's left (top) edge, and an origin so far before the image that its first dot is
// past the window's far edge stops at the first origin that shows it, -ceil(client / zoom) + 1.
// Any origin that keeps some of the image in view is left as it is, so every move keeps its
// step until it would leave the image. An image without dots or lines, or a client without
// pixels, leaves `view` as it is. Returns whether the origin changed.
bool KeepOnImage(ViewState& view, int64_t dots, int64_t lines, int32_t clientWidth,
                 int32_t clientHeight);
// The fit commands. FitPage: the largest zoom, a power of two from kMinZoom to kMaxZoom, at
// which the whole image of `dots` x `lines` fits a client of clientWidth x clientHeight
// pixels (dots x zoom <= clientWidth and lines x zoom <= clientHeight), origin 0,0; kMinZoom
// when even that does not fit. FitWidth: the same for the width alone, origin x 0 and the
// line at the top kept. An image without dots (no file) or a client without pixels leaves
// `view` as it is and returns false; otherwise true (the view redraws).
bool FitPage(ViewState& view, int64_t dots, int64_t lines, int32_t clientWidth,
             int32_t clientHeight);
bool FitWidth(ViewState& view, int64_t dots, int32_t clientWidth);

// Whether the zoom commands can reach `zoom` from 1: a power of two from kMinZoom to kMaxZoom.
// Only from such a zoom do they stay within those limits.
bool IsReachableZoom(float zoom);

}  // namespace velmora
