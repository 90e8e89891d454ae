#pragma once
// The plain computation of the whole logistics phase: every per-step grid,
// index, cache and shared search of its rules switched off together, so that
// each rule asks its queries afresh. For the benchmark and the tests that
// prove the faster forms give the same game.
void SetPlainLogistics(bool plain);
