// Parses the GIFT that trenazher-bank exported from a table with gift-pegjs and compares every
// question with the table's own fields, as the JSON export gives them: the text is the two
// question lines joined, each answer its two lines joined without its leading "N." number, the
// right one the RNQ's, and the general feedback the five explanation lines joined.
//
//   node check_gift.js BANK.gift BANK.json
"use strict";
const fs = require("fs");
const { parse } = require("gift-pegjs");

const [giftFile, jsonFile] = process.argv.slice(2);
const questions = parse(fs.readFileSync(giftFile, "utf8"));
const records = JSON.parse(fs.readFileSync(jsonFile, "utf8")).records;

const joined = (...lines) => lines.join(" ").replace(/[ \t\r\n]+/g, " ").trim();
const unnumbered = (line, n) => {
  const m = joined(line).match(/^(\d+)[.)](?: (.*)|$)/);
  return m && Number(m[1]) === n ? m[2] || "" : joined(line);
};

const failures = [];
const expect = (what, got, wanted) => {
  if (got !== wanted) failures.push(`${what}: got ${JSON.stringify(got)}, wanted ${JSON.stringify(wanted)}`);
};

// The records export writes: those whose RNQ names one of their variants, and that variant
// not blank; the others are left out (and named on standard error).
const variantText = (r, v) => joined(unnumbered(r[`VAR${v}1`], v), r[`VAR${v}2`]);
const written = records.filter((r) => {
  const variants = joined(r.VAR31) === "" ? 2 : 3;
  const rnq = Number(r.RNQ);
  return Number.isInteger(rnq) && rnq >= 1 && rnq <= variants && variantText(r, rnq) !== "";
});
expect("questions", questions.length, written.length);
written.forEach((r, i) => {
  const q = questions[i];
  if (!q) return;
  const where = `question ${i + 1}`;
  const variants = joined(r.VAR31) === "" ? 2 : 3;
  const explanation = joined(r.ANSW1, r.ANSW2, r.ANSW3, r.ANSW4, r.ANSW5);
  expect(`${where} type`, q.type, "MC");
  expect(`${where} text`, q.stem.text, joined(r.QWEST1, r.QWEST2));
  // The explanation once, as the general feedback; blank variants are not written.
  expect(`${where} general feedback`, q.globalFeedback ? q.globalFeedback.text : "", explanation);
  const shown = [];
  for (let v = 1; v <= variants; ++v) {
    if (variantText(r, v) !== "") shown.push(v);
  }
  expect(`${where} answers`, q.choices.length, shown.length);
  q.choices.forEach((c, k) => {
    const v = shown[k];
    expect(`${where} answer ${v}`, c.text.text, variantText(r, v));
    expect(`${where} answer ${v} right`, c.isCorrect, Number(r.RNQ) === v);
    expect(`${where} answer ${v} feedback`, c.feedback ? c.feedback.text : "", "");
  });
});

if (failures.length > 0) {
  console.error(failures.join("\n"));
  process.exit(1);
}
console.log(`${giftFile}: ${questions.length} questions parsed by gift-pegjs as exported`);
