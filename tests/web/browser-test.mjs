// The web build in a real browser: Debian's headless Chromium loads the page from scripts/web-serve.py.
// Usage: node browser-test.mjs REPO WEB_BUILD [PHASE...]; phases: play (two loads with one seed give
// the same figures, and the bot catches, pens and sells; the canvas is a real picture; a reload keeps
// the saved balance; a second tab is refused), drag (a drag on the canvas walks the cowboy), start
// (prints the bench figures web_download_kb and web_first_frame_ms, and what the start was made of), rate
// (bench web_fps: frames a second with the bot playing at 540 x 960). Exits 1 on the first failure,
// with every browser it started closed.
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [repo, webBuild, ...asked] = process.argv.slice(2);
const phases = asked.length ? asked : ['play', 'drag'];
const require = createRequire(path.join(webBuild, 'browser-test', 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');
const seconds = Number(process.env.LARIAT_WEB_TEST_SECONDS || 60);
const startMoney = 10;  // what every launch adds to the balance

const browsers = new Set();
let server = null;

// Everything this run started goes with it, on a failure too: a browser left behind would keep the
// test's output open and its machine busy.
function stopAll() {
    for (const browser of browsers) browser.process()?.kill('SIGKILL');
    browsers.clear();
    server?.kill();
}

function fail(why) {
    console.error('FAIL: ' + why);
    stopAll();
    process.exit(1);
}

function check(ok, why) {
    if (!ok) fail(why);
    console.log('ok: ' + why);
}

function chromium() {
    for (const name of [process.env.LARIAT_CHROMIUM, 'chromium-headless-shell', 'chromium']) {
        if (!name) continue;
        for (const dir of (name.includes('/') ? [''] : (process.env.PATH || '').split(':'))) {
            const file = dir ? path.join(dir, name) : name;
            if (fs.existsSync(file)) return file;
        }
    }
    fail('no chromium-headless-shell or chromium on PATH (scripts/web-deps.sh installs it)');
}

async function serve() {
    server = spawn('python3', [path.join(repo, 'scripts', 'web-serve.py'), webBuild, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    const url = await new Promise((resolve, reject) => {
        server.stdout.once('data', (d) => resolve(String(d).trim()));
        server.once('exit', () => reject(new Error('web-serve.py stopped')));
    });
    return url;
}

// A browser of its own, with a fresh profile: its storage is the save.
async function launch(profile) {
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
                  '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
                  '--disable-renderer-backgrounding', `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses to run as root
    const browser = await puppeteer.launch({executablePath: chromium(), headless: true, args, protocolTimeout: 600000,
                                            defaultViewport: {width: 540, height: 960}});
    browsers.add(browser);
    return browser;
}

// A browser that does not close when asked is killed all the same.
async function close(browser) {
    browsers.delete(browser);
    await browser.close().catch(() => {});
    const left = browser.process();
    if (left && left.exitCode === null && left.signalCode === null) left.kill('SIGKILL');
}

// The bot's report counts catches and pens by kind.
const total = (byKind) => Object.values(byKind || {}).reduce((sum, n) => sum + n, 0);

async function open(browser, url) {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log('page error: ' + e.message));
    await page.goto(url, {waitUntil: 'load'});
    return page;
}

const state = (page) => page.evaluate(() => (window.Module && Module.calledRun ? Module.state() : {}));

async function waitFor(page, what, test, timeoutSeconds) {
    const until = Date.now() + timeoutSeconds * 1000;
    for (;;) {
        const s = await state(page);
        if (test(s)) return s;
        const problem = await page.evaluate(() => window.Module && Module.problem);
        if (problem) fail(`${what}: the page says "${problem}"`);
        if (Date.now() > until) fail(`${what}: not within ${timeoutSeconds} s (last state ${JSON.stringify(s).slice(0, 300)})`);
        await new Promise((r) => setTimeout(r, 250));
    }
}

// The saved file is copied out after each commit; it is settled once no copy has finished for a while
// (a page that writes only at its start).
async function settled(page) {
    let last = -1;
    for (;;) {
        const s = await state(page);
        if (s.flushes === last) return s;
        last = s.flushes;
        await new Promise((r) => setTimeout(r, 1500));
    }
}

// The PNG's pixels, decoded here (8-bit RGB or RGBA, no interlace: what Chromium writes).
function pixels(png) {
    let at = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === 'IDAT') data.push(body);
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels, out = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? out[y * stride + x - channels] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
            const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
            out[y * stride + x] = (line[x] + predictor) & 0xff;
        }
    }
    return {width, height, channels, data: out};
}

// Brightness and variety of a band of rows (fractions of the height).
function band(image, from, to) {
    let sum = 0, n = 0;
    const colours = new Set();
    for (let y = Math.floor(image.height * from); y < Math.floor(image.height * to); ++y) {
        for (let x = 0; x < image.width; ++x) {
            const i = (y * image.width + x) * image.channels;
            const [r, g, b] = [image.data[i], image.data[i + 1], image.data[i + 2]];
            sum += (r + g + b) / 3;
            ++n;
            colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        }
    }
    return {brightness: sum / n, colours: colours.size};
}

async function play(url) {
    const runs = [];
    for (const name of ['first', 'second']) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lariat-web-'));
        const browser = await launch(profile);
        const page = await open(browser, `${url}?autoplay&seed=7&figures-at=${seconds}`);
        const s = await waitFor(page, `the ${name} load's figures`, (x) => x.figures, seconds * 8 + 120);
        console.log(`${name} load: ${JSON.stringify({...s.figures.autoplay, journal: undefined})}; ${s.fps.toFixed(1)} frames a second`);
        runs.push({browser, page, profile, figures: s.figures});
    }
    const [a, b] = runs;
    check(JSON.stringify(a.figures) === JSON.stringify(b.figures), 'two loads with one seed give the same figures');
    const bot = a.figures.autoplay;
    check(total(bot.caught) > 0 && total(bot.penned) > 0,
          `the bot catches and pens (${JSON.stringify(bot.caught)} caught, ${JSON.stringify(bot.penned)} penned)`);
    check(bot.customersServed > 0 && bot.moneyEarned > 0,
          `the bot sells (${bot.customersServed} customers served, ${bot.moneyEarned} earned)`);

    // The canvas as the player sees it.
    const shot = pixels(await a.page.screenshot({type: 'png'}));
    fs.writeFileSync(path.join(webBuild, 'browser-test', 'autoplay.png'), await a.page.screenshot({type: 'png'}));
    const whole = band(shot, 0, 1), top = band(shot, 0, 0.12), middle = band(shot, 0.4, 0.6);
    console.log(`picture: ${JSON.stringify({whole, top, middle})}`);
    check(whole.brightness > 60 && whole.colours > 400, 'the canvas is a real picture, bright and varied');
    check(top.colours > 60, 'the interface shows over the scene at the top');

    // A second tab on the same save is refused while the first lives.
    const second = await open(a.browser, url);
    const refused = await waitFor(second, 'a second tab', () => true, 1).then(async () => {
        const until = Date.now() + 30000;
        while (Date.now() < until) {
            const problem = await second.evaluate(() => window.Module && Module.problem);
            if (problem) return problem;
            await new Promise((r) => setTimeout(r, 250));
        }
        return '';
    });
    check(/another tab/.test(refused), `a second tab is refused ("${refused}")`);
    await second.close();

    // The saved balance outlives the page: a load adds the start money to what the last one saved. The
    // bot's page goes on writing as it plays, so it is first loaded again for play by hand, which
    // writes only at its start; the reload after that must find that balance saved.
    await a.page.goto(url, {waitUntil: 'load'});
    await waitFor(a.page, 'the page again without the bot', (x) => x.frames > 30 && x.saved === x.balance, 120);
    const before = await settled(a.page);
    await a.page.goto(url, {waitUntil: 'load'});
    const after = await waitFor(a.page, 'the reload', (x) => x.frames > 30 && x.saved === x.balance, 120);
    check(before.saved >= startMoney && after.balance === before.saved + startMoney,
          `a reload keeps the saved balance (${before.saved} saved, ${after.balance} after it with the start money)`);
    for (const r of runs) await close(r.browser);
}

async function drag(url) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lariat-web-'));
    const browser = await launch(profile);
    const page = await open(browser, url);
    await waitFor(page, 'the first frames', (x) => x.frames > 30 && x.player, 120);
    const from = (await state(page)).player;
    // Finger down in the middle, then up the screen: the floating stick points away from the camera.
    await page.mouse.move(270, 600);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) await page.mouse.move(270, 600 - 8 * i);
    const held = await state(page);
    await waitFor(page, 'the walk', (x) => x.seconds > held.seconds + 1.5, 60);
    await page.mouse.up();
    const to = (await state(page)).player;
    const walked = Math.hypot(to[0] - from[0], to[2] - from[2]);
    check(walked > 1.0, `a drag on the canvas walks the cowboy (${walked.toFixed(2)} m)`);
    await close(browser);
}

// The start's steps in page milliseconds, each as the time it took after the one before.
function startSteps(s) {
    const steps = {runtimeReady: s.runtimeReadyAt, ...s.start};
    let before = 0;
    return Object.entries(steps).sort((x, y) => x[1] - y[1]).map(([name, at]) => {
        const took = at - before;
        before = at;
        return `${name} +${Math.round(took)}`;
    }).join(', ');
}

async function start(url) {
    let bytes = 0;
    for (const file of ['index.html', 'index.js', 'index.worker.js', 'index.wasm', 'index.data'])
        bytes += zlib.gzipSync(fs.readFileSync(path.join(webBuild, file)), {level: 9}).length;
    console.log(`bench web_download_kb: ${Math.round(bytes / 1024)} kB`);
    const runs = [];
    for (let i = 0; i < 5; ++i) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lariat-web-'));
        const browser = await launch(profile);
        const page = await open(browser, url);
        const s = await waitFor(page, 'the first frame', (x) => x.frames > 0, 120);
        s.runtimeReadyAt = await page.evaluate(() => Module.runtimeReadyAt);
        runs.push(s);
        await close(browser);
    }
    runs.sort((x, y) => x.firstFrameMs - y.firstFrameMs);
    const median = runs[Math.floor(runs.length / 2)];
    console.log(`start, milliseconds after the step before: ${startSteps(median)}`);
    console.log(`bench web_first_frame_ms: ${Math.round(median.firstFrameMs)} ms`);
}

// Frames a second at 540 x 960 with the bot playing, over 20 s after the first 10.
async function rate(url) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lariat-web-'));
    const browser = await launch(profile);
    const page = await open(browser, `${url}?autoplay&seed=7`);
    await waitFor(page, 'the first frames', (x) => x.frames > 0, 120);
    await new Promise((r) => setTimeout(r, 10000));
    const from = await state(page), fromAt = Date.now();
    await new Promise((r) => setTimeout(r, 20000));
    const to = await state(page), toAt = Date.now();
    check(to.drawable[0] === 540 && to.drawable[1] === 960, `the canvas draws 540 x 960 (${to.drawable.join(' x ')})`);
    console.log(`bench web_fps: ${((to.frames - from.frames) * 1000 / (toAt - fromAt)).toFixed(1)} frames/s`);
    await close(browser);
}

const url = await serve();
try {
    for (const phase of phases) await ({play, drag, start, rate})[phase](url);
} catch (e) {
    fail(e.stack || String(e));
}
stopAll();
process.exit(0);
