// How deep the main thread's loop runs: the steps of the application
// object's loop in progress (TApplication::HandleMessage calls). 1 in a step
// of the main loop; more inside a loop nested under a handler (a wait for a
// response, a modal form, a message box): that handler stays on the stack
// until the nested loop ends, and what it works on must live until then.
// 0 outside any loop. Main thread only.
#pragma once

int LoopDepth();
