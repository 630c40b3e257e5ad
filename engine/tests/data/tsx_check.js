// Parses each named file as TSX with the TypeScript compiler's parser; prints every syntax error.
let ts;
for (const where of ["typescript", "/usr/share/nodejs/typescript"]) {
  try { ts = require(where); break; } catch (e) {}
}
if (!ts) { process.stderr.write("typescript not found\n"); process.exit(2); }
const fs = require("fs");
let bad = 0;
for (const file of process.argv.slice(2)) {
  const text = fs.readFileSync(file, "utf8");
  const sf = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true, ts.ScriptKind.TSX);
  for (const d of sf.parseDiagnostics) {
    const { line, character } = sf.getLineAndCharacterOfPosition(d.start || 0);
    process.stderr.write(`${file}:${line + 1}:${character + 1}: ${ts.flattenDiagnosticMessageText(d.messageText, "\n")}\n`);
    bad++;
  }
}
process.exit(bad ? 1 : 0);
