// Keys typed ahead of a local loop's end. A local loop (an in-place editor's)
// that the key being handled has just asked to end only sees that end once
// the window system's batch of input is through: the keys the person typed
// after that one, in the same batch, wait until the loop has returned and
// the loop after it runs, so that keys typed after a Return reach what comes
// next (the next cell's editor), not the editor that is ending.
#pragma once

namespace forms {

// Called by the key's handler that ends the loop; outside the handling of a key: nothing.
void HoldKeysForNextLoopPass();

// Called by a mouse hook that swallows a press to end a local loop (a click
// outside an in-place editor): that press and its release are handed, once
// the loop has returned, to what the person clicked, so that the click both
// ends the edit and acts. Outside the handling of a press: nothing.
void HoldClickForNextLoopPass();

}  // namespace forms
