// Reads each named file as TSX with the TypeScript compiler; prints every syntax error and every grammar error of
// strict mode (reserved words and `eval`/`arguments` bound as names), which the compiler reports after parsing.
// Type errors are not asked for: the samples have no React types to check against.
let ts;
for (const where of ["typescript", "/usr/share/nodejs/typescript"]) {
  try { ts = require(where); break; } catch (e) {}
}
if (!ts) { process.stderr.write("typescript not found\n"); process.exit(2); }
const files = process.argv.slice(2);
const program = ts.createProgram(files, {
  jsx: ts.JsxEmit.Preserve, noEmit: true, strict: true, noResolve: true, noLib: true, types: [],
});
let bad = 0;
for (const file of files) {
  const sf = program.getSourceFile(file);
  const grammar = program.getSemanticDiagnostics(sf).filter((d) => d.code >= 1000 && d.code < 2000);
  for (const d of [...program.getSyntacticDiagnostics(sf), ...grammar]) {
    const { line, character } = sf.getLineAndCharacterOfPosition(d.start || 0);
    process.stderr.write(`${file}:${line + 1}:${character + 1}: ${ts.flattenDiagnosticMessageText(d.messageText, "\n")}\n`);
    bad++;
  }
}
process.exit(bad ? 1 : 0);
