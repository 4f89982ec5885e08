/*
 * Picks the faults of a packet from its number and the settings alone, so the same number and
 * bytes give the same transmission again.
 */
#include "programs/simulator/LineFaults.h"

namespace {

bool isEvery(std::uint64_t number, int every)
{
    // The test of `every` comes first, since a remainder by 0 is undefined.
    return every > 0 && number % std::uint64_t(every) == 0;
}

} // namespace

LineFaults::LineFaults(const Settings& settings)
    : m_settings(settings)
{}

LineFaults::Transmission LineFaults::transmit(std::uint64_t number, QByteArray packet) const
{
    if (isEvery(number, m_settings.badChecksumEvery))
        packet.back() = char(packet.back() ^ 0x5A);
    if (isEvery(number, m_settings.loseByteEvery))
        packet.remove(kLostByteIndex, 1);

    Transmission transmission;
    // With a byte lost, 7 of 8 bytes remain and split into 3 and 4.
    if (isEvery(number, m_settings.splitEvery))
        transmission.parts = {packet.first(kSplitHead), packet.sliced(kSplitHead)};
    else
        transmission.parts = {packet};
    if (isEvery(number, m_settings.pauseEvery))
        transmission.silenceAfterMs = m_settings.pauseMs;
    return transmission;
}
