// A whole game played as a child would, with real touch events or with a
// mouse alone: the water cup and the borax onto the bowl, stir, the colours
// onto the second bowl and stir, stretch the slime (with two fingers, or by
// dragging the mouse from side to side on it, which the page turns into two
// fingers), press restart. Where things are comes from the game's screen
// query (what the player's eye does); everything else is touch or mouse.
//
//   const done = await playOneGame(phone);                  // ['Water', 'Borax', ..., 'Restart']
//   await playOneGame(phone, null, { by: 'mouse' });
//   await drag(phone, hand(phone, 'touch'), cup, bowl, 20);   // one drag, then let go
//   const { half } = await liftWaterHalfway(phone);         // held halfway to the bowl

import assert from 'node:assert/strict';

const pourTools = ['Water', 'Borax', 'ColorBottle', 'ColorBottleRainBow'];
const spoons = ['Spoon', 'ColorSpoon'];

async function activeBowl(phone) {
  const brass = await phone.object('Brass');
  return brass.found && brass.active ? 'Brass' : 'Cup';
}

// One finger (by: 'touch') or the mouse's left button (by: 'mouse'): down at
// a point, moved, up.
export function hand(phone, by) {
  if (by === 'mouse') {
    return {
      down: async (p) => { await phone.mouseMove(p); await phone.mouseDown(); },
      move: (p) => phone.mouseMove(p),
      up: () => phone.mouseUp(),
    };
  }
  return {
    down: (p) => phone.touch('touchStart', [p]),
    move: (p) => phone.touch('touchMove', [p]),
    up: () => phone.touch('touchEnd', []),
  };
}

// Down at `from`, along a straight line to `to` over `steps` frames, a few
// frames still, then up.
export async function drag(phone, h, from, to, steps = 30) {
  await h.down(from);
  await phone.nextFrame();
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await h.move({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
    await phone.nextFrame();
  }
  await phone.frames(4);
  await h.up();
  await phone.nextFrame();
}

// Lifts the water cup by touch and brings it halfway to the bowl; the finger
// stays down. Returns where the cup was and where the finger is.
export async function liftWaterHalfway(phone) {
  const water = await phone.waitShown('Water', { touchable: true });
  const bowl = await phone.object('Cup', 0.7, 1.6);
  const half = { x: (water.x + bowl.x) / 2, y: (water.y + bowl.y) / 2 };
  await phone.touch('touchStart', [water]);
  await phone.nextFrame();
  for (let i = 1; i <= 10; i++) {
    await phone.touch('touchMove', [{ x: water.x + ((half.x - water.x) * i) / 10, y: water.y + ((half.y - water.y) * i) / 10 }]);
    await phone.nextFrame();
  }
  return { water, half };
}

// Presses the spoon, brings it over the bowl and stirs in circles until the
// game takes the spoon away.
async function stir(phone, h, spoon, bowl) {
  const from = await phone.object(spoon);
  const over = await phone.object(bowl, 0, 1.3);
  await h.down(from);
  await phone.nextFrame();
  for (let i = 1; i <= 20; i++) {
    const t = i / 20;
    await h.move({ x: from.x + (over.x - from.x) * t, y: from.y + (over.y - from.y) * t });
    await phone.nextFrame();
  }
  const radius = 0.6 * over.unit;
  let frames = 0;
  for (; frames < 60 * 40; frames++) {
    const a = frames * 0.16;
    await h.move({ x: over.x + radius * Math.cos(a), y: over.y + 0.45 * radius * Math.sin(a) });
    await phone.nextFrame();
    if (frames % 10 === 9 && !(await phone.object(spoon)).active) break;
  }
  await h.up();
  await phone.nextFrame();
  assert.ok(frames < 60 * 40, `stirring with ${spoon} never finished`);
}

// Two fingers on the slime, pulled apart and pushed together, or the mouse
// pressed on the slime's right half and dragged from side to side, until the
// finished slime takes its place.
async function stretch(phone, by) {
  const slime = await phone.object('Dragger');
  const unit = slime.unit;
  let frames = 0;
  for (; frames < 60 * 40; frames++) {
    const u = (frames % 48) / 48;
    const spread = (0.6 + 1.6 * (u < 0.5 ? u * 2 : 2 - u * 2)) * unit;
    if (by === 'mouse') {
      const at = { x: slime.x + spread, y: slime.y };
      if (frames === 0) {
        await phone.mouseMove(at);
        await phone.mouseDown();
      } else {
        await phone.mouseMove(at);
      }
    } else {
      const points = [
        { x: slime.x - spread, y: slime.y, id: 1 },
        { x: slime.x + spread, y: slime.y, id: 2 },
      ];
      await phone.touch(frames === 0 ? 'touchStart' : 'touchMove', points);
    }
    await phone.nextFrame();
    if (frames % 10 === 9 && !(await phone.object('Dragger')).active) break;
  }
  if (by === 'mouse') await phone.mouseUp();
  else await phone.touch('touchEnd', []);
  await phone.nextFrame();
  assert.ok(frames < 60 * 40, 'stretching never finished');
}

// Plays until the restart button has been pressed; returns what was done.
// `by`: 'touch' (real touch events) or 'mouse' (the left button alone).
export async function playOneGame(phone, onFinished = null, { by = 'touch' } = {}) {
  const h = hand(phone, by);
  const done = [];
  const deadline = Date.now() + 240000;
  while (Date.now() < deadline) {
    if ((await phone.object('Restart')).active) {
      await phone.frames(30);
      if (onFinished) await onFinished();
      const restart = await phone.object('Restart');
      if (by === 'mouse') await phone.click(restart);
      else await phone.tap(restart);
      done.push('Restart');
      return done;
    }
    if ((await phone.object('Dragger')).active) {
      await phone.frames(20);
      await stretch(phone, by);
      done.push('stretch');
      continue;
    }
    let acted = false;
    for (const name of pourTools) {
      const tool = await phone.object(name);
      if (!tool.touchable) continue;
      const bowl = await activeBowl(phone);
      await phone.frames(20);
      const target = await phone.object(bowl, name === 'Water' ? 0.7 : -0.6, 1.6);
      await drag(phone, h, await phone.object(name), target, 30);
      done.push(name);
      acted = true;
      break;
    }
    if (acted) continue;
    for (const name of spoons) {
      const spoon = await phone.object(name);
      if (!spoon.touchable) continue;
      await phone.frames(20);
      await stir(phone, h, name, await activeBowl(phone));
      done.push(name);
      acted = true;
      break;
    }
    if (!acted) await phone.frames(5);
  }
  assert.fail(`the game did not reach the restart button; done so far: ${done.join(', ')}`);
}
