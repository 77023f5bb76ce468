"""The game's sounds and music, synthesised from a few recipes.

  Sounds/Bullet/<Kind>_Flight     the missile in flight (one per missile kind)
  Sounds/Bullet/<Kind>_Explosion  its hit
  Sounds/Bullet/Mine_Beep, Sounds/Bullet/Mine_Explosion
  Sounds/UI/Button, Sounds/UI/Popup, Sounds/UI/Unlock
  Sounds/Music/Menu, Sounds/Music/Game   seamless loops of 32 s

KINDS is the source of truth: one row per missile kind naming the recipe and
its parameters for the flight and for the hit, chosen to fit the kind's
look (a heavy boom for Nuke, a crackle for the lightning kinds, a splash for
paint, a chime for the light kinds). Everything is 22,050 Hz mono 16-bit
WAV and deterministic: the same generator writes the same bytes.
"""
import array
import io
import math
import random
import sys
import wave

RATE = 22050
OWNED = ["Sounds"]

# ---- primitives: lists of floats in -1..1 -------------------------------------------------------------------


def _n(seconds):
    return max(1, int(round(seconds * RATE)))


def envelope(n, attack=0.005, decay=0.3, hold=0.0):
    """Fast rise, optional hold, exponential fall (decay = time to 1/e)."""
    a, h = _n(attack), _n(hold) if hold else 0
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            out.append(math.exp(-(i - a - h) / (decay * RATE)))
    return out


def fade_tail(x, seconds=0.02):
    """Ends every sound at silence, so no click remains."""
    k = min(len(x), _n(seconds))
    for i in range(k):
        x[len(x) - 1 - i] *= i / k
    return x


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, hz):
    a = 1.0 - math.exp(-2.0 * math.pi * hz / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, hz):
    low = lowpass(x, hz)
    return [v - l for v, l in zip(x, low)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def sweep(n, f0, f1, shape="sine", curve=1.0):
    """A tone gliding from f0 to f1 Hz (curve > 1 lingers near f0)."""
    out, phase = [], 0.0
    for i in range(n):
        t = (i / n) ** curve
        phase += 2.0 * math.pi * (f0 + (f1 - f0) * t) / RATE
        s = math.sin(phase)
        if shape == "square":
            s = 1.0 if s >= 0 else -1.0
        elif shape == "saw":
            s = ((phase / math.pi) % 2.0) - 1.0
        elif shape == "tri":
            s = 2.0 * abs(((phase / math.pi) % 2.0) - 1.0) - 1.0
        out.append(s)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = [0.0] * n
    for p, gain in parts:
        for i, v in enumerate(p):
            out[i] += v * gain
    return out


def normalise(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


# ---- recipes -------------------------------------------------------------------------------------------------


def boom(rng, dur=1.2, low=55.0, grit=900.0, weight=1.0):
    """A blast: a falling thump under a burst of filtered noise."""
    n = _n(dur)
    thump = mul(sweep(n, low * 2.2, low, curve=0.3), envelope(n, 0.002, 0.18 * weight + 0.05))
    rumble = mul(lowpass(noise(n, rng), grit), envelope(n, 0.004, 0.25 * weight))
    crack = mul(highpass(noise(n, rng), 2500.0), envelope(n, 0.001, 0.03))
    return mix((thump, 1.0), (rumble, 1.4), (crack, 0.35))


def whoosh(rng, dur=1.0, lo=300.0, hi=2400.0, swell=0.6):
    """Air rushing past: band-limited noise swelling and fading."""
    n = _n(dur)
    body = bandpass(noise(n, rng), lo, hi)
    env = [math.sin(math.pi * min(1.0, i / n) ** swell) for i in range(n)]
    return mul(body, env)


def zap(rng, dur=0.35, f0=2200.0, f1=300.0, shape="saw"):
    """A laser: a fast falling sweep with a buzzing edge."""
    n = _n(dur)
    tone = mul(sweep(n, f0, f1, shape=shape, curve=0.5), envelope(n, 0.002, dur * 0.35))
    return lowpass(tone, 6000.0)


def crackle(rng, dur=0.9, density=0.012, tail=0.35):
    """Electric crackle: sparse sharp clicks over hissing noise."""
    n = _n(dur)
    clicks = [0.0] * n
    i = 0
    while i < n:
        if rng.random() < density:
            amp = rng.uniform(0.4, 1.0) * (1.0 - i / n) ** 0.5
            for k in range(min(40, n - i)):
                clicks[i + k] += amp * math.exp(-k / 6.0) * (1 if k % 2 == 0 else -1)
            i += rng.randint(30, 400)
        i += 1
    hiss = mul(highpass(noise(n, rng), 3000.0), envelope(n, 0.003, tail))
    return mix((clicks, 1.0), (hiss, 0.5))


def chime(rng, dur=1.4, base=880.0):
    """A bell: inharmonic partials, the high ones dying first."""
    n = _n(dur)
    parts = []
    for ratio, gain, decay in ((1.0, 1.0, 0.6), (2.76, 0.5, 0.35), (5.4, 0.3, 0.2), (8.93, 0.18, 0.12)):
        parts.append((mul(sweep(n, base * ratio, base * ratio), envelope(n, 0.002, decay * dur)), gain))
    return mix(*parts)


def splash(rng, dur=0.8):
    """Paint hitting metal: a wet burst and a few bubbles."""
    n = _n(dur)
    burst = mul(bandpass(noise(n, rng), 600.0, 3500.0), envelope(n, 0.003, 0.12))
    out = burst
    for _ in range(5):
        start = rng.randint(_n(0.03), _n(0.4))
        b = _n(rng.uniform(0.04, 0.08))
        f = rng.uniform(500.0, 1200.0)
        bubble = mul(sweep(b, f, f * 2.2), envelope(b, 0.002, 0.025))
        out = mix((out, 1.0), ([0.0] * start + bubble, 0.45))
    return out


def beep(rng, dur=0.16, hz=1320.0):
    n = _n(dur)
    tone = mul(sweep(n, hz, hz, shape="square"), envelope(n, 0.002, 0.06, hold=0.05))
    return lowpass(tone, 5000.0)


def hum(rng, dur=1.0, hz=180.0, wobble=6.0):
    """A glowing orb: a warm tone with vibrato and a soft edge."""
    n = _n(dur)
    out, phase = [], 0.0
    for i in range(n):
        f = hz * (1.0 + 0.03 * math.sin(2 * math.pi * wobble * i / RATE))
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.12 * math.sin(3 * phase))
    env = [math.sin(math.pi * i / n) ** 0.4 for i in range(n)]
    return mul(out, env)


def fizz(rng, dur=0.9, tremolo=22.0):
    """Acid and poison: high hissing noise that trembles."""
    n = _n(dur)
    body = highpass(noise(n, rng), 2200.0)
    env = envelope(n, 0.01, dur * 0.45)
    trem = [0.6 + 0.4 * math.sin(2 * math.pi * tremolo * i / RATE) for i in range(n)]
    return mul(mul(body, env), trem)


def shatter(rng, dur=0.9):
    """Ice breaking: bright clinks over a cold crackle."""
    out = crackle(rng, dur, density=0.02, tail=0.25)
    for _ in range(6):
        start = rng.randint(0, _n(0.3))
        c = chime(rng, 0.3, rng.uniform(1800.0, 3200.0))
        out = mix((out, 1.0), ([0.0] * start + c, 0.25))
    return out


def thunder(rng, dur=2.0):
    """A storm's hit: a crack, then a long low roll."""
    crack = crackle(rng, 0.4, density=0.05, tail=0.1)
    roll = mul(lowpass(noise(_n(dur), rng), 260.0), envelope(_n(dur), 0.05, 0.7))
    return mix((crack, 0.8), (roll, 1.6))


def pops(rng, dur=1.1, count=5):
    """A cluster: several small blasts one after another."""
    out = [0.0] * _n(dur)
    for k in range(count):
        start = _n(k * dur / (count + 1) + rng.uniform(0.0, 0.05))
        b = boom(rng, 0.35, low=rng.uniform(80.0, 130.0), grit=1500.0, weight=0.3)
        out = mix((out, 1.0), ([0.0] * start + b, 0.6))
    return out[:_n(dur)]


RECIPES = {"boom": boom, "whoosh": whoosh, "zap": zap, "crackle": crackle, "chime": chime, "splash": splash,
           "beep": beep, "hum": hum, "fizz": fizz, "shatter": shatter, "thunder": thunder, "pops": pops}

# kind: (flight recipe, its parameters), (hit recipe, its parameters)
KINDS = {
    "Acid": (("fizz", {"dur": 0.8}), ("fizz", {"dur": 1.0, "tremolo": 30.0})),
    "Bullet": (("zap", {"dur": 0.25, "f0": 3000.0, "f1": 1500.0, "shape": "tri"}), ("boom", {"dur": 0.5, "low": 110.0, "weight": 0.3})),
    "Cluster": (("whoosh", {"dur": 0.9, "lo": 400.0, "hi": 2000.0}), ("pops", {})),
    "DumDumBullet": (("zap", {"dur": 0.25, "f0": 1800.0, "f1": 900.0, "shape": "tri"}), ("splash", {"dur": 0.7})),
    "FatBullet": (("whoosh", {"dur": 0.7, "lo": 150.0, "hi": 900.0}), ("boom", {"dur": 0.9, "low": 70.0, "weight": 0.7})),
    "FatMissile": (("whoosh", {"dur": 1.2, "lo": 200.0, "hi": 1400.0, "swell": 0.3}), ("boom", {"dur": 1.4, "low": 50.0, "weight": 1.1})),
    "Fireball": (("whoosh", {"dur": 1.0, "lo": 120.0, "hi": 700.0}), ("boom", {"dur": 1.0, "low": 65.0, "grit": 1400.0, "weight": 0.8})),
    "FireballBig": (("whoosh", {"dur": 1.3, "lo": 80.0, "hi": 500.0, "swell": 0.4}), ("boom", {"dur": 1.8, "low": 45.0, "grit": 1200.0, "weight": 1.3})),
    "Frost": (("whoosh", {"dur": 0.9, "lo": 2500.0, "hi": 7000.0}), ("shatter", {})),
    "Glitter": (("chime", {"dur": 0.8, "base": 1500.0}), ("splash", {"dur": 0.8})),
    "LaserBolt": (("zap", {"dur": 0.3, "f0": 2600.0, "f1": 800.0}), ("zap", {"dur": 0.45, "f0": 900.0, "f1": 120.0, "shape": "square"})),
    "LaserBoltBig": (("zap", {"dur": 0.5, "f0": 1600.0, "f1": 300.0}), ("boom", {"dur": 1.0, "low": 75.0, "grit": 2200.0, "weight": 0.8})),
    "LightningBall": (("crackle", {"dur": 1.0, "density": 0.006, "tail": 0.6}), ("crackle", {"dur": 1.2, "density": 0.03})),
    "LightningBolt": (("crackle", {"dur": 0.6, "density": 0.01}), ("thunder", {"dur": 1.4})),
    "Nuke": (("whoosh", {"dur": 1.4, "lo": 100.0, "hi": 900.0, "swell": 0.3}), ("boom", {"dur": 3.0, "low": 32.0, "grit": 500.0, "weight": 3.0})),
    "Plasma": (("hum", {"dur": 1.0, "hz": 220.0, "wobble": 9.0}), ("zap", {"dur": 0.6, "f0": 1200.0, "f1": 90.0, "shape": "square"})),
    "Poison": (("fizz", {"dur": 0.9, "tremolo": 12.0}), ("splash", {"dur": 0.9})),
    "Rocket": (("whoosh", {"dur": 1.2, "lo": 250.0, "hi": 3000.0, "swell": 0.25}), ("boom", {"dur": 1.5, "low": 48.0, "weight": 1.2})),
    "Shadow": (("whoosh", {"dur": 1.1, "lo": 60.0, "hi": 350.0}), ("hum", {"dur": 1.0, "hz": 70.0, "wobble": 3.0})),
    "Sparkle": (("chime", {"dur": 0.9, "base": 2100.0}), ("chime", {"dur": 1.6, "base": 1046.0})),
    "Storm": (("whoosh", {"dur": 1.3, "lo": 90.0, "hi": 600.0, "swell": 0.5}), ("thunder", {"dur": 2.2})),
    "Symbol": (("chime", {"dur": 0.9, "base": 660.0}), ("boom", {"dur": 1.1, "low": 60.0, "grit": 1800.0, "weight": 0.9})),
}

UI = {
    "Button": ("beep", {"dur": 0.06, "hz": 990.0}),
    "Popup": ("whoosh", {"dur": 0.25, "lo": 600.0, "hi": 4000.0, "swell": 0.8}),
    "Unlock": ("chime", {"dur": 1.0, "base": 1318.5}),
}

# ---- music ---------------------------------------------------------------------------------------------------

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def _hz(name, octave):
    return 440.0 * 2 ** ((NOTE[name[0]] + (1 if name.endswith("#") else 0) + 12 * (octave - 4) - 9) / 12.0)


def _add(buf, start, part, gain):
    """Mixes part into buf from start, wrapping round the end: a loop's tails fall into its start."""
    n = len(buf)
    start %= n
    while part:
        k = min(len(part), n - start)
        buf[start:start + k] = [a + b * gain for a, b in zip(buf[start:start + k], part[:k])]
        part, start = part[k:], 0


_CACHE = {}


def _cached(key, make):
    if key not in _CACHE:
        _CACHE[key] = make()
    return _CACHE[key]


def _pluck(rng, hz, dur, bright=0.3):
    return _cached(("pluck", hz, dur, bright), lambda: _pluck_tone(hz, dur, bright))


def _pluck_tone(hz, dur, bright):
    n = _n(dur)
    tone = mix((sweep(n, hz, hz, shape="saw"), bright), (sweep(n, hz, hz), 1.0 - bright))
    return mul(lowpass(tone, 2400.0), envelope(n, 0.004, dur * 0.35))


def _pad(hz, dur):
    return _cached(("pad", hz, dur), lambda: _pad_tone(hz, dur))


def _pad_tone(hz, dur):
    n = _n(dur)
    tone = mix((sweep(n, hz, hz, shape="tri"), 0.6), (sweep(n, hz * 1.003, hz * 1.003), 0.4))
    env = [min(1.0, i / _n(0.4), (n - i) / _n(0.6)) for i in range(n)]
    return mul(tone, env)


def _kick(rng):
    n = _n(0.3)
    return mul(sweep(n, 140.0, 45.0, curve=0.4), envelope(n, 0.001, 0.09))


def _snare(rng):
    n = _n(0.22)
    return mix((mul(bandpass(noise(n, rng), 900.0, 6000.0), envelope(n, 0.001, 0.06)), 1.0),
               (mul(sweep(n, 220.0, 180.0), envelope(n, 0.001, 0.04)), 0.5))


def _hat(rng):
    n = _n(0.05)
    return mul(highpass(noise(n, rng), 6000.0), envelope(n, 0.0005, 0.012))


def music(seed, bpm, chords, bars, drums, arp_octave):
    """A loop of whole bars: pads on the chords, a bass line, an arpeggio, drums."""
    rng = random.Random(seed)
    beat = 60.0 / bpm
    total = _n(bars * 4 * beat)
    buf = [0.0] * total
    kick, snare, hat = _kick(rng), _snare(rng), _hat(rng)
    for bar in range(bars):
        root, third, fifth = chords[bar % len(chords)]
        t0 = bar * 4 * beat
        for name, octave in ((root, 3), (third, 3), (fifth, 3)):
            _add(buf, _n(t0), _pad(_hz(name, octave), 4 * beat), 0.09)
        for step in range(8):
            t = t0 + step * beat / 2
            if step % 2 == 0:
                _add(buf, _n(t), _pluck(rng, _hz(root, 2), beat * 0.9, 0.2), 0.32)
            note = (root, third, fifth, third)[step % 4]
            _add(buf, _n(t), _pluck(rng, _hz(note, arp_octave + (1 if step >= 4 and bar % 2 else 0)), beat * 0.5), 0.16)
            if drums:
                _add(buf, _n(t), hat, 0.10 if step % 2 else 0.05)
        if drums:
            for b in (0, 2):
                _add(buf, _n(t0 + b * beat), kick, 0.55)
            for b in (1, 3):
                _add(buf, _n(t0 + b * beat), snare, 0.30)
    return normalise(buf, 0.6)


MENU_CHORDS = [("C", "E", "G"), ("A", "C", "E"), ("F", "A", "C"), ("G", "B", "D")]
GAME_CHORDS = [("A", "C", "E"), ("F", "A", "C"), ("D", "F", "A"), ("E", "G#", "B")]

# ---- files ---------------------------------------------------------------------------------------------------


def wav(samples):
    pcm = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    data = pcm.tobytes()
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    return out.getvalue()


def _render(seed, recipe, params, peak):
    rng = random.Random(seed)
    return wav(normalise(fade_tail(RECIPES[recipe](rng, **params)), peak))


def generate():
    out = {}
    for i, (kind, (flight, hit)) in enumerate(sorted(KINDS.items())):
        out["Sounds/Bullet/%s_Flight.wav" % kind] = _render(1000 + i, flight[0], flight[1], 0.35)
        out["Sounds/Bullet/%s_Explosion.wav" % kind] = _render(2000 + i, hit[0], hit[1], 0.9)
    out["Sounds/Bullet/Mine_Beep.wav"] = _render(3000, "beep", {}, 0.4)
    out["Sounds/Bullet/Mine_Explosion.wav"] = _render(3001, "boom", {"dur": 1.3, "low": 55.0, "weight": 1.0}, 0.9)
    for i, (name, (recipe, params)) in enumerate(sorted(UI.items())):
        out["Sounds/UI/%s.wav" % name] = _render(4000 + i, recipe, params, 0.5)
    # 16 bars at 120 and at 128 beats a minute: 32 s and 30 s.
    out["Sounds/Music/Menu.wav"] = wav(music(5000, 120, MENU_CHORDS, 16, drums=False, arp_octave=5))
    out["Sounds/Music/Game.wav"] = wav(music(5001, 120, GAME_CHORDS, 16, drums=True, arp_octave=4))
    return out
