// Prints the text a PDF reader's engine finds on each page, as its search
// sees it, a form feed after each page:
//   node reader_text.mjs MODULES ENGINE FILE.pdf
// pdfjs: pdf.js (Firefox), its items' strings joined, a line break where an
//   item ends a line, as its find bar searches them;
// pdfium: PDFium (Chrome, Edge), all the characters of the page's text page;
// mupdf: MuPDF.js (SumatraPDF), the page's structured text as plain text.
// MODULES is the folder scripts/pdf-readers.sh installed them in.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const [modules, engine, file] = process.argv.slice(2);
const require = createRequire(modules + "/");
const load = (name) => import(pathToFileURL(require.resolve(name)));
const data = new Uint8Array(readFileSync(file));
const pages = [];

if (engine === "pdfjs") {
  // The legacy build warns on stdout about the canvas it does not need here.
  const log = console.log;
  console.log = () => {};
  const pdfjs = await load("pdfjs-dist/legacy/build/pdf.mjs");
  const doc = await pdfjs.getDocument({ data, verbosity: 0, useSystemFonts: false, disableFontFace: true }).promise;
  console.log = log;
  for (let n = 1; n <= doc.numPages; ++n) {
    const content = await (await doc.getPage(n)).getTextContent();
    let text = "";
    for (const item of content.items) if ("str" in item) text += item.str + (item.hasEOL ? "\n" : "");
    pages.push(text);
  }
} else if (engine === "pdfium") {
  const { PDFiumLibrary } = await load("@hyzyla/pdfium");
  const library = await PDFiumLibrary.init();
  const doc = await library.loadDocument(data);
  for (const page of doc.pages()) pages.push(page.getText());
  doc.destroy();
  library.destroy();
} else if (engine === "mupdf") {
  const mupdf = await load("mupdf");
  const doc = mupdf.Document.openDocument(data, "application/pdf");
  for (let n = 0; n < doc.countPages(); ++n) pages.push(doc.loadPage(n).toStructuredText().asText());
} else {
  process.stderr.write(`unknown engine ${engine}: pdfjs, pdfium or mupdf\n`);
  process.exit(64);
}
for (const text of pages) process.stdout.write(text + "\n\f");
