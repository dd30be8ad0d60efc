// ESLint over every JavaScript file of the tree (scripts/lint js): the recommended rules, each
// file with the globals of the place it runs in. The page's scripts share a window; what one
// defines for the others is declared here by name, so a new global is a finding until it is
// declared.
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

// The objects the page's scripts hand one another through the window, and who makes each.
const pageObjects = {
  Module: 'writable', // emscripten's module object: the trainer's and the workshop's
};

module.exports = [
  { ignores: ['**/node_modules/**', 'build/**'] },
  js.configs.recommended,
  {
    files: ['platform/web/page/*.js', 'tools/web/page/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { ...globals.browser, ...pageObjects },
    },
  },
  {
    files: ['platform/web/page/sw.js'],
    languageOptions: { globals: { ...globals.serviceworker } },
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
