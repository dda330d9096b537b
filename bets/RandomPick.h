#pragma once
// The tickets of the random pick window: five distinct numbers 1..11 each, in
// the order they were drawn. The generator is seeded once per process, so
// tickets drawn in quick succession differ; tests seed it themselves.

#include <QString>

#include <array>
#include <random>
#include <vector>

namespace RandomPick {

using Ticket = std::array<int, 5>;
inline constexpr int kMaxTickets = 5;

// The process's generator, seeded from the system's entropy on first use.
std::mt19937 &generator();
// Starts the generator anew from a known seed.
void seed(std::uint32_t value);

// One ticket: numbers drawn until five different ones came, a repeat drawn again.
Ticket drawTicket(std::mt19937 &rng = generator());
std::vector<Ticket> drawTickets(int count, std::mt19937 &rng = generator());

// The answer to "how many tickets": its leading number (decimals allowed)
// rounded half to even, at most 5; 0 when the window should not open
// (no number, 0 or less, or cancelled).
int ticketCount(const QString &answer);

}  // namespace RandomPick
