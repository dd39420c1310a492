// Keeps the resource library non-empty before any image is added.
