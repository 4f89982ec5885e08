// make-alarm-tone: writes the program's own alarm tone, the sound played when the chosen
// .wav file cannot be found or played. The build runs it and compiles its output in.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kAmplitude = 0.5;
// Two pitches taking turns, like a siren that cannot be mistaken for a chime of the desktop.
constexpr double kPitches[] = {880.0, 1175.0};
constexpr double kNoteSeconds = 0.15;
constexpr int kNotes = 6;
constexpr double kRampSeconds = 0.005;

void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::vector<std::int16_t> samples()
{
    const int perNote = int(kNoteSeconds * kRate);
    const int ramp = int(kRampSeconds * kRate);
    std::vector<std::int16_t> out;
    out.reserve(std::size_t(perNote) * kNotes);
    for (int note = 0; note < kNotes; ++note) {
        const double pitch = kPitches[note % 2];
        for (int i = 0; i < perNote; ++i) {
            // Short fades at both ends of a note, so that it does not click.
            const double fade = std::min({1.0, double(i) / ramp, double(perNote - 1 - i) / ramp});
            const double value =
                kAmplitude * fade * std::sin(2 * std::numbers::pi * pitch * i / kRate);
            out.push_back(std::int16_t(std::lround(value * 32767)));
        }
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-alarm-tone OUTPUT.wav\n");
        return 2;
    }
    const std::vector<std::int16_t> pcm = samples();
    const std::uint32_t dataBytes = std::uint32_t(pcm.size() * sizeof(std::int16_t));

    std::vector<unsigned char> wav;
    const auto tag = [&wav](const char* fourCc) { wav.insert(wav.end(), fourCc, fourCc + 4); };
    tag("RIFF");
    putLittleEndian(wav, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(wav, 16, 4);        // size of the format block
    putLittleEndian(wav, 1, 2);         // PCM
    putLittleEndian(wav, 1, 2);         // mono
    putLittleEndian(wav, kRate, 4);     // frames a second
    putLittleEndian(wav, kRate * 2, 4); // bytes a second
    putLittleEndian(wav, 2, 2);         // bytes a frame
    putLittleEndian(wav, 16, 2);        // bits a sample
    tag("data");
    putLittleEndian(wav, dataBytes, 4);
    for (std::int16_t sample : pcm)
        putLittleEndian(wav, std::uint16_t(sample), 2);

    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
