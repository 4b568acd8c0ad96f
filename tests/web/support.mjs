// What the browser test's parts share: the browser, a static server, the
// screenshot reader and the ways of playing the page.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

// Kinds of input wait, as the page is told them.
export const kLine = 0, kAnswer = 1, kKey = 2;

// The browser's switches for every context of the test.
export const kChromiumArgs = ['--disable-dev-shm-usage', '--disable-gpu', '--no-first-run',
                              '--disable-quic', '--disable-background-networking',
                              '--disable-component-update', '--disable-sync'];

export const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// A plain static server of the folder root on 127.0.0.1, as any web host
// serves files; server.requests lists the paths asked for.
export function serve(root) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm', '.json': 'application/json',
                 '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(new URL(request.url, 'http://localhost').pathname);
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'content-type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  server.requests = requests;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced).
export function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = {2: 3, 6: 4}[body[9]];
      assert.ok(body[8] === 8 && channels && body[12] === 0, 'an 8-bit RGB(A) screenshot');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - corner;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        return a <= b && a <= c ? left : b <= c ? up : corner;
      };
      const predictor = [0, left, up, (left + up) >> 1, paeth()][filter];
      pixels[y * stride + x] = (value + predictor) & 0xFF;
    }
  }
  return {width, height, pixel: (x, y) => {
    const i = y * stride + x * channels;
    return pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2];
  }};
}

// Counts the timer and frame callbacks the page asks for.
export function countTimers() {
  window.korvTimers = 0;
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const original = window[name].bind(window);
    window[name] = (...args) => {
      window.korvTimers++;
      return original(...args);
    };
  }
}

export const waits = (page) => page.evaluate(() => [window.korvPage.waits, window.korvPage.kind]);
export const logText = (page) => page.evaluate(() => document.getElementById('log').innerText);

// Answers every wait until the game waits for a command: a key for each
// page of text, 40 columns (or the columns given), "no" to the questions.
export async function toCommandPrompt(page, columns = '40') {
  for (let step = 0; step < 20; ++step) {
    const [count, kind] = await waits(page);
    if (kind === kLine) return;
    await page.focus('#input');
    if (kind === kKey) {
      await page.keyboard.press('Space');
    } else {
      const question = (await logText(page)).trimEnd().split('\n').pop();
      await page.keyboard.type(/columns/.test(question) ? columns : /AREA/.test(question) ? 'A' : 'n');
      await page.keyboard.press('Enter');
    }
    await page.waitForFunction((count) => window.korvPage.waits > count, count, {timeout: 5000})
        .catch(async () => {
          throw new Error('no answer to a wait of kind ' + kind + ' after: ' +
                          (await logText(page)).slice(-300));
        });
  }
  throw new Error('no command prompt reached');
}

// Types a command and plays on to the next command prompt; returns the
// canvas as the answer first showed it.
export async function command(page, text) {
  const [count] = await waits(page);
  await page.focus('#input');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await page.waitForFunction((count) => window.korvPage.waits > count, count);
  const answer = await page.evaluate(() => document.getElementById('screen').toDataURL());
  await toCommandPrompt(page);
  return answer;
}

// Opens the page at url in the context and waits for the game's first wait.
export async function openPage(context, url, failures) {
  const page = await context.newPage();
  page.on('pageerror', (error) => failures.push('page error: ' + error.message));
  await page.goto(url);
  await page.waitForFunction(() => window.korvPage && window.korvPage.waits >= 1);
  return page;
}
