// ESLint over every JavaScript file of the tree (scripts/lint js): the recommended rules, each
// file with the globals of the place it runs in. The page's scripts share a window; what one
// defines for the others is declared here by name, so a new global is a finding until it is
// declared.
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

// The objects the page's scripts hand one another through the window, and who makes each: one
// for each half of the pages, and the few a page is handed from outside. docs/ARCHITECTURE.md's
// table says which folder's scripts may touch which (layering.check).
const pageObjects = {
  Module: 'writable', // emscripten's module object: the trainer's page's and the workshop's
  trenazherPlatformPage: 'writable', // the platform's half (platform/web/page), web_platform.cpp's
  trenazher: 'writable', // the trainer's page (app/web/page): its parts, what tests read
  workshop: 'writable', // the teacher's workshop (tools/web/page)
  trenazherPackage: 'readonly', // a SCORM package's settings (scorm/package.cpp's package.js)
  trenazherNoServiceWorker: 'readonly', // set by a page that loads the trainer's: no offline use
};
// A page script that puts anything else on the window is a finding: the page's halves meet
// through the objects above alone.
const onTheWindow = new RegExp('^(' + Object.keys(pageObjects).join('|') + ')$');
const undeclaredOnTheWindow = {
  selector: `AssignmentExpression > MemberExpression.left[object.name='window']` +
            `[property.name!=${onTheWindow}]`,
  message: 'A page script puts only the objects declared in tests/lint/eslint.config.js on the window',
};

module.exports = [
  { ignores: ['**/node_modules/**', 'build/**'] },
  js.configs.recommended,
  {
    files: ['platform/web/page/*.js', 'app/web/page/*.js', 'tools/web/page/*.js'],
    ignores: ['app/web/page/sw.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { ...globals.browser, ...pageObjects },
    },
    rules: {
      'no-implicit-globals': ['error', { lexicalBindings: true }],
      'no-restricted-syntax': ['error', undeclaredOnTheWindow],
    },
  },
  {
    files: ['app/web/page/sw.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['tests/**/*.js', 'bench/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
  },
  {
    files: ['tests/lint/eslint.config.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } },
  },
  {
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
      // A storage or a platform that refuses is often nothing to report: an empty catch says so.
      'no-empty': ['error', { allowEmptyCatch: true }],
    },
  },
];
