#pragma once
// Transport flights: the flagged groups of the air selection fly their
// loads to a hex plane by plane. Each plane may be intercepted and shot at
// by flak, may crash, crash-land or need maintenance; what arrives is landed
// at the air base there or dropped on the hex.

// Delivered amount: pounds of cargo, or the planes that arrived when a unit
// is carried. The crashed and crash-landed planes are counted into the out
// arguments when given.
int FlyTransportFlights(int x, int y, int interceptTarget, int carriedUnit, int* outCrashed,
                        int* outCrashLanded);

// What became of one transport plane after its flight.
enum class TransportOutcome_e { Delivered, Crash, CrashLanding, Maintenance };
// Decides it from the plane's damage, its pilot and the route length.
TransportOutcome_e RollTransportOutcome(int plane, int distance);
