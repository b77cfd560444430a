#pragma once
// An audio output that pulls stereo blocks from a source on a thread of its own and
// stops pulling while the source has nothing to say, so that an idle program costs
// neither it nor the sound server anything.

namespace platform {

// What an output plays. Rendered on the output's thread.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills `frames` interleaved stereo frames. False when these and all before them
    // for a while were silent and nothing sounds any more: the output then pauses
    // after writing them, until it is resumed.
    virtual bool render(float* interleaved, int frames) = 0;
    // The output stopped pulling without being told to (its stream was lost, or no
    // stream could be made): what was sent is taken in unheard, and the next message
    // resumes the output again. Called where render is, never during a block.
    virtual void stopped() = 0;
};

// A stream that starts paused: its first resume starts it.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Pulls blocks again; the next block rendered after this call holds whatever the
    // source was given before it. Any thread; does nothing while running.
    virtual void resume() = 0;
    // While notes are played in time (a piece, not a preview), their timing matters
    // more than how soon they are heard: an output may then keep more in its buffers,
    // so that a busy machine does not make it run dry. Any thread.
    virtual void setSteady(bool steady) { static_cast<void>(steady); }
    // The source was given something to be heard as soon as it can (a candidate
    // picked), while the output runs: an output that keeps more in its buffers than
    // that may play it ahead of what it already holds. Any thread.
    virtual void hurry() {}
};

}  // namespace platform
