/*
 * Draws tickets of five distinct numbers 1..11 from one process-wide Mersenne Twister, and turns a
 * typed answer into a ticket count capped at kMaxTickets.
 */
#include "bets/RandomPick.h"

#include "store/DrawEntry.h"

#include <cmath>

namespace RandomPick {

std::mt19937 &generator()
{
    static std::mt19937 rng = [] {
        std::random_device entropy;
        // Four entropy words are mixed by seed_seq into the generator's starting state.
        std::seed_seq seq{entropy(), entropy(), entropy(), entropy()};
        return std::mt19937(seq);
    }();
    return rng;
}

void seed(std::uint32_t value) { generator().seed(value); }

Ticket drawTicket(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> number(1, 11);
    // Indexed by the number itself, so slot 0 stays unused.
    std::array<bool, 12> drawn{};
    Ticket t{};
    for (int &ball : t) {
        int n = number(rng);
        // A number already on the ticket is drawn again until an unused one comes.
        while (drawn[size_t(n)])
            n = number(rng);
        drawn[size_t(n)] = true;
        ball = n;
    }
    return t;
}

std::vector<Ticket> drawTickets(int count, std::mt19937 &rng)
{
    std::vector<Ticket> tickets;
    for (int i = 0; i < count; ++i)
        tickets.push_back(drawTicket(rng));
    return tickets;
}

int ticketCount(const QString &answer)
{
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4; a value of 9 is capped to
    // 5.
    const double v = std::nearbyint(DrawEntry::boxValue(answer));
    if (v <= 0)
        return 0;
    return v >= kMaxTickets ? kMaxTickets : int(v);
}

}  // namespace RandomPick
