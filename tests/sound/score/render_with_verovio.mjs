// Renders MusicXML scores with Verovio's toolkit, as a notation program reads
// them: every page to SVG. Prints each warning and error Verovio logs and exits
// with 1 when a score logs an error, fails to load or renders no page.
// Usage: node render_with_verovio.mjs <verovio package folder> <score.musicxml>... [--svg <folder>]
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageFolder, ...rest] = process.argv.slice(2);
const svgAt = rest.indexOf('--svg');
const svgFolder = svgAt >= 0 ? rest[svgAt + 1] : null;
const scores = svgAt >= 0 ? rest.slice(0, svgAt) : rest;

const { default: createVerovioModule } = await import(pathToFileURL(path.join(packageFolder, 'dist/verovio-module.mjs')));
const { VerovioToolkit, enableLogToBuffer, enableLog, LOG_WARNING } =
    await import(pathToFileURL(path.join(packageFolder, 'dist/verovio.mjs')));

const module = await createVerovioModule();
enableLogToBuffer(true, module);
enableLog(LOG_WARNING, module);
let failed = false;
for (const score of scores) {
    const toolkit = new VerovioToolkit(module);
    const loaded = toolkit.loadData(fs.readFileSync(score, 'utf8'));
    const pages = loaded ? toolkit.getPageCount() : 0;
    for (let page = 1; page <= pages; ++page) {
        const svg = toolkit.renderToSVG(page);
        if (svgFolder)
            fs.writeFileSync(path.join(svgFolder, `${path.basename(score, '.musicxml')}-${page}.svg`), svg);
    }
    const log = toolkit.getLog().trim();
    if (log)
        console.log(`${score}:\n${log}`);
    if (!loaded || pages === 0 || /error/i.test(log)) {
        console.log(`${score}: ${loaded ? `${pages} pages` : 'not loaded'}`);
        failed = true;
    }
}
process.exit(failed ? 1 : 0);
