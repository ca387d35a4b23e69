// A whole game played with real touch events as a child would: the water
// cup and the borax onto the bowl, stir, the colours onto the second bowl and
// stir, stretch the slime with two fingers, press restart. Where things are
// comes from the game's screen query (what the player's eye does);
// everything else is touch.
//
//   const done = await playOneGame(phone);   // ['Water', 'Borax', ..., 'Restart']

import assert from 'node:assert/strict';

const pourTools = ['Water', 'Borax', 'ColorBottle', 'ColorBottleRainBow'];
const spoons = ['Spoon', 'ColorSpoon'];

async function activeBowl(phone) {
  const brass = await phone.object('Brass');
  return brass.found && brass.active ? 'Brass' : 'Cup';
}

// Presses the spoon, brings it over the bowl and stirs in circles until the
// game takes the spoon away.
async function stir(phone, spoon, bowl) {
  const from = await phone.object(spoon);
  const over = await phone.object(bowl, 0, 1.3);
  await phone.touch('touchStart', [from]);
  await phone.nextFrame();
  for (let i = 1; i <= 20; i++) {
    const t = i / 20;
    await phone.touch('touchMove', [{ x: from.x + (over.x - from.x) * t, y: from.y + (over.y - from.y) * t }]);
    await phone.nextFrame();
  }
  const radius = 0.6 * over.unit;
  let frames = 0;
  for (; frames < 60 * 40; frames++) {
    const a = frames * 0.16;
    await phone.touch('touchMove', [{ x: over.x + radius * Math.cos(a), y: over.y + 0.45 * radius * Math.sin(a) }]);
    await phone.nextFrame();
    if (frames % 10 === 9 && !(await phone.object(spoon)).active) break;
  }
  await phone.touch('touchEnd', []);
  await phone.nextFrame();
  assert.ok(frames < 60 * 40, `stirring with ${spoon} never finished`);
}

// Two fingers on the slime, pulled apart and pushed together until the
// finished slime takes its place.
async function stretch(phone) {
  const slime = await phone.object('Dragger');
  const unit = slime.unit;
  let frames = 0;
  for (; frames < 60 * 40; frames++) {
    const u = (frames % 48) / 48;
    const spread = (0.6 + 1.6 * (u < 0.5 ? u * 2 : 2 - u * 2)) * unit;
    const points = [
      { x: slime.x - spread, y: slime.y, id: 1 },
      { x: slime.x + spread, y: slime.y, id: 2 },
    ];
    await phone.touch(frames === 0 ? 'touchStart' : 'touchMove', points);
    await phone.nextFrame();
    if (frames % 10 === 9 && !(await phone.object('Dragger')).active) break;
  }
  await phone.touch('touchEnd', []);
  await phone.nextFrame();
  assert.ok(frames < 60 * 40, 'stretching never finished');
}

// Plays until the restart button has been pressed; returns what was done.
export async function playOneGame(phone, onFinished = null) {
  const done = [];
  const deadline = Date.now() + 240000;
  while (Date.now() < deadline) {
    if ((await phone.object('Restart')).active) {
      await phone.frames(30);
      if (onFinished) await onFinished();
      await phone.tap(await phone.object('Restart'));
      done.push('Restart');
      return done;
    }
    if ((await phone.object('Dragger')).active) {
      await phone.frames(20);
      await stretch(phone);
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
      await phone.drag(await phone.object(name), target, 30);
      done.push(name);
      acted = true;
      break;
    }
    if (acted) continue;
    for (const name of spoons) {
      const spoon = await phone.object(name);
      if (!spoon.touchable) continue;
      await phone.frames(20);
      await stir(phone, name, await activeBowl(phone));
      done.push(name);
      acted = true;
      break;
    }
    if (!acted) await phone.frames(5);
  }
  assert.fail(`the game did not reach the restart button; done so far: ${done.join(', ')}`);
}
