// Headless chromium never hides a tab: the page is told it is hidden or
// shown again, as a browser tells a page in a tab behind others (without
// the throttling a browser adds to a hidden tab of its own).
'use strict';

module.exports = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
