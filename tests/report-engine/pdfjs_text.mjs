// Prints the text pdf.js finds on each page the way its find bar searches it:
// the items' strings joined, a line break where an item ends a line, a form
// feed between pages.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const [modules, file] = process.argv.slice(2);
const require = createRequire(modules + "/");
// The legacy build warns on stdout about the canvas it does not need here.
const log = console.log;
console.log = () => {};
const pdfjs = await import(pathToFileURL(require.resolve("pdfjs-dist/legacy/build/pdf.mjs")));
const doc = await pdfjs.getDocument({ data: new Uint8Array(readFileSync(file)), verbosity: 0 }).promise;
console.log = log;
for (let n = 1; n <= doc.numPages; ++n) {
  const page = await doc.getPage(n);
  const content = await page.getTextContent();
  let text = "";
  for (const item of content.items) text += item.str + (item.hasEOL ? "\n" : "");
  process.stdout.write(text + "\n\f");
}
