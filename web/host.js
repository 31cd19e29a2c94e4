// The browser side of the web host (src/hosts/web/web_host.cpp): the canvas,
// the key queue, the waits the program suspends in, the speaker, and the texts on
// the screen.

import { ScreenText } from './screen-text.js';

// Keys that only modify others; the program never sees them alone.
const MODIFIER_KEYS = new Set([
  'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock', 'Fn', 'OS',
  'Dead', 'Unidentified', 'Process', 'Compose',
]);
// Far more than the old 15-key buffer: the program drops what it cannot take.
const KEY_QUEUE_LIMIT = 64;
const TONE_VOLUME = 0.06;
// 25 rows of 16 pixels: any other height is a graphics screen.
const TEXT_SCREEN_HEIGHT = 400;

// The one character a KeyboardEvent.key stands for, or 0 for a named key.
function characterOf(key) {
  const characters = [...key];
  return characters.length === 1 ? characters[0].codePointAt(0) : 0;
}

export class BrowserHost {
  // `status` is the page's test interface object ({ state, exitStatus, tones }).
  constructor(canvas, status) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.status = status;
    this.keys = [];
    this.wake = null;
    this.audio = null;
    this.output = [];
    this.hasUserActed = false;
    this.framesShown = 0;
    this.graphicsFramesShown = 0;
    this.screenText = new ScreenText();
    // Called as the program starts to wait, with the screen as it stands.
    this.onWait = () => {};
    canvas.addEventListener('keydown', (event) => this.takeKeyDown(event));
    for (const type of ['keydown', 'pointerdown']) {
      document.addEventListener(type, () => this.userActed(), { capture: true });
    }
  }

  // --- what web_host.cpp calls, as Module.korvalindeHost ---

  present(rgba, width, height) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    this.context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    // Marks for the page's timing (bench/web): the first screen, the first map.
    if (this.framesShown++ === 0) performance.mark('korvalinde-first-frame');
    if (height !== TEXT_SCREEN_HEIGHT && this.graphicsFramesShown++ === 0) {
      performance.mark('korvalinde-first-graphics-frame');
    }
  }

  // A Promise that resolves when a key is queued (with `untilKey`) or after
  // `timeoutMs` (< 0: never). Nothing runs meanwhile: no timer, no frame loop.
  wait(timeoutMs, untilKey) {
    this.onWait();
    return new Promise((resolve) => {
      if (untilKey && this.keys.length > 0) {
        resolve();
        return;
      }
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        this.wake = null;
        this.status.state = 'running';
        resolve();
      };
      if (untilKey) {
        this.wake = done;
        this.status.state = 'waiting';
      }
      if (timeoutMs >= 0) timer = setTimeout(done, timeoutMs);
    });
  }

  nextKey() {
    return this.keys.shift() || null;
  }

  // One oscillator per tone; between tones the audio context is suspended, so a
  // silent page keeps no audio thread busy.
  tone(hz) {
    if (hz > 0) this.status.tones.push(hz);
    if (hz > 0) this.startSound();
    if (!this.audio) return;
    const audio = this.audio;
    if (audio.oscillator) {
      audio.oscillator.stop();
      audio.oscillator.disconnect();
      audio.oscillator = null;
    }
    if (hz > 0) {
      audio.oscillator = audio.context.createOscillator();
      audio.oscillator.type = 'square';
      audio.oscillator.frequency.value = hz;
      audio.oscillator.connect(audio.gain);
      audio.oscillator.start();
      audio.context.resume();
    } else {
      audio.context.suspend();
    }
  }

  write(bytes, stream) {
    const text = new TextDecoder('latin1').decode(bytes);
    this.output.push(text);
    (stream === 2 ? console.error : console.log)(text.replace(/\r?\n$/, ''));
  }

  // --- the page's side ---

  // A key pressed on the screen. Tab and Shift+Tab move the focus as on any page,
  // so the program never sees them from the keyboard.
  takeKeyDown(event) {
    if (event.metaKey || MODIFIER_KEYS.has(event.key)) return;
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey) return;
    // Ctrl with a letter is a control code for the program; with anything else it is
    // none (web_keys.cpp), and stays the browser's: Ctrl and + - 0 zoom the page.
    if (event.ctrlKey && !event.altKey && characterOf(event.key) !== 0 && !/^[a-z]$/i.test(event.key)) return;
    event.preventDefault();
    if (event.altKey && event.key === 'Enter') {
      if (!event.repeat) this.toggleFullScreen();
      return;
    }
    this.pushKey(event.key, { ctrl: event.ctrlKey, alt: event.altKey, shift: event.shiftKey });
  }

  // A key for the program from anywhere on the page: `key` as KeyboardEvent.key
  // names it ("a", "Enter", "Cancel" for Ctrl-Break).
  pushKey(key, { ctrl = false, alt = false, shift = false } = {}) {
    if (this.keys.length >= KEY_QUEUE_LIMIT) return;
    this.keys.push({ key, character: characterOf(key), ctrl, alt, shift });
    if (this.wake) this.wake();
  }

  // Browsers let a page make sound only after the user did something on it. The
  // audio context costs tens of milliseconds to make, so it is made for the first
  // tone, by then the user has typed; a browser that wants a gesture to start it
  // gets it at the next key.
  userActed() {
    this.hasUserActed = true;
    if (this.audio && this.audio.oscillator && this.audio.context.state === 'suspended') this.audio.context.resume();
  }

  startSound() {
    if (this.audio || !this.hasUserActed || !window.AudioContext) return;
    const context = new AudioContext();
    const gain = context.createGain();
    gain.gain.value = TONE_VOLUME;
    gain.connect(context.destination);
    context.suspend();
    this.audio = { context, gain, oscillator: null };
  }

  // The screen's frame full screen; on a touch screen the section around it, so that
  // the key line and the buttons come along: without them nothing could be typed there.
  toggleFullScreen() {
    const frame = this.canvas.parentElement;
    const shown = matchMedia('(pointer: coarse)').matches ? frame.parentElement : frame;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (shown.requestFullscreen) {
      shown.requestFullscreen().catch(() => {});
    }
    this.canvas.focus();
  }

  // A new run starts with no keys left from the last one.
  reset() {
    this.keys = [];
    this.screenText = new ScreenText();
    this.output = [];
    this.tone(0);
  }
}
