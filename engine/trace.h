#pragma once

// Diagnostic hook: code passes texts here (network errors, progress
// checkpoints) so that a build can route them somewhere; by default they go
// nowhere and cost nothing.
template <class... A> inline void EngTrace(const A&...) {}
