/*
 * Turns short lists of notes into 16-bit sound clips. Clip finds or makes the clip for a name and
 * gives it a render function holding that name's notes; the samples stay empty until that function
 * runs Render, which mixes the notes and writes them out.
 */
#include "scene/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

// One note: a frequency glide with a soft attack and an exponential tail.
struct Note {
    // Times are in seconds and frequencies in hertz.
    float start, length, freqFrom, freqTo, volume;
    float harmonics = 0.3f;  // a little of the octave for brightness
    bool noise = false;
};

// The buffer lasts until the latest note ends, and overlapping notes add up in it. The 0.05 s
// button note needs 2205 samples plus one spare.
void Render(vx::AudioClip& clip, const std::vector<Note>& notes) {
    float end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length);
    std::vector<float> mix(static_cast<size_t>(end * kRate) + 1, 0.0f);
    unsigned noiseState = 22222;
    for (const Note& n : notes) {
        const size_t first = static_cast<size_t>(n.start * kRate);
        const size_t count = static_cast<size_t>(n.length * kRate);
        float phase = 0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float u = t / n.length;
            const float f = n.freqFrom + (n.freqTo - n.freqFrom) * u;
            // Phase is summed step by step because the frequency changes. Using f * t instead
            // would overshoot the glide: 1400 to 900 would end sounding like 400.
            phase += kTau * f / kRate;
            const float attack = std::min(1.0f, t / 0.004f);
            // The last factor brings the note to zero at its end, where the exponential alone
            // would still be at about 0.018 and cut off with a click.
            const float env = attack * std::exp(-4.0f * u) * (1.0f - u);
            float s = std::sin(phase) + n.harmonics * std::sin(2 * phase);
            if (n.noise) {
                noiseState = noiseState * 1103515245u + 12345u;
                // Fifteen bits of the state give noise from -1 to just under 1, over the tone at
                // half strength.
                s = 0.5f * s + (static_cast<float>((noiseState >> 16) & 0x7fff) / 16384.0f - 1.0f);
            }
            mix[first + i] += s * env * n.volume;
        }
    }
    clip.samples.resize(mix.size());
    // Summed notes can pass 1, so they are clamped before scaling; 30000 stays within the 16-bit
    // range.
    for (size_t i = 0; i < mix.size(); ++i)
        clip.samples[i] = static_cast<int16_t>(std::clamp(mix[i], -1.0f, 1.0f) * 30000.0f);
}

std::vector<Note> Notes(const std::string& name) {
    if (name == "button") return {{0, 0.05f, 1400, 900, 0.5f}};
    if (name == "star") return {{0, 0.09f, 1318, 1318, 0.35f}, {0.06f, 0.18f, 1976, 1976, 0.35f}};
    if (name == "switchSound") return {{0, 0.07f, 520, 780, 0.45f, 0.1f}};
    if (name == "gameOver")
        return {{0, 0.18f, 392, 370, 0.4f},
                {0.16f, 0.18f, 330, 311, 0.4f},
                {0.32f, 0.45f, 262, 196, 0.45f}};
    if (name == "celebrate")
        return {{0, 0.12f, 523, 523, 0.3f},
                {0.1f, 0.12f, 659, 659, 0.3f},
                {0.2f, 0.12f, 784, 784, 0.3f},
                {0.3f, 0.4f, 1046, 1046, 0.35f}};
    if (name == "notEnoughVC")
        return {{0, 0.12f, 180, 170, 0.4f, 0.8f}, {0.14f, 0.16f, 160, 150, 0.4f, 0.8f}};
    if (name == "boxComeIn") return {{0, 0.25f, 200, 600, 0.35f, 0.2f, true}};
    if (name == "readyToOpen") return {{0, 0.1f, 880, 880, 0.3f}, {0.12f, 0.1f, 880, 880, 0.3f}};
    if (name == "popUp") return {{0, 0.1f, 600, 1200, 0.35f}};
    if (name == "changeEnvi")
        return {{0, 0.35f, 300, 1500, 0.3f, 0.5f}, {0.05f, 0.3f, 450, 2200, 0.15f}};
    // An unknown name gets a short, quiet 440 Hz beep.
    return {{0, 0.05f, 440, 440, 0.2f}};
}

}  // namespace

std::shared_ptr<vx::AudioClip> SoundBank::Clip(const std::string& name) {
    static std::map<std::string, std::shared_ptr<vx::AudioClip>> clips;
    // A new name inserts a null pointer, which the block below fills; later calls share that clip.
    auto& c = clips[name];
    if (!c) {
        c = std::make_shared<vx::AudioClip>();
        c->name = name;
        c->sampleRate = kRate;
        c->render = [notes = Notes(name)](vx::AudioClip& clip) { Render(clip, notes); };
    }
    return c;
}
