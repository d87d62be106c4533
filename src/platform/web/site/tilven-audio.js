// The speaker's samples, played on the audio clock: each chunk names the
// frame it starts at; a frame that no chunk covers is silence (the game was
// busy), so sound never holds anything up.
class TilvenSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.sounded = 0;  // frames played that were not silent
    this.reported = 0;
    this.port.onmessage = (e) => this.chunks.push(e.data);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const first = currentFrame, end = currentFrame + out.length;
    out.fill(0);
    const chunks = this.chunks;
    while (chunks.length && chunks[0].start + chunks[0].samples.length <= first) chunks.shift();
    for (const c of chunks) {
      if (c.start >= end) break;
      const from = Math.max(first, Math.ceil(c.start)), to = Math.min(end, c.start + c.samples.length);
      const shift = Math.round(c.start);
      for (let f = from; f < to; f++) {
        const v = c.samples[f - shift] || 0;
        out[f - first] = v;
        if (v !== 0) this.sounded++;
      }
    }
    if (this.sounded !== this.reported && currentFrame % 8192 < out.length) {
      this.reported = this.sounded;
      this.port.postMessage({ sounded: this.sounded });
    }
    return true;
  }
}

registerProcessor('tilven-speaker', TilvenSpeaker);
